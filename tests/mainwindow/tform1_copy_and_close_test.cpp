#include "tform1testfixture.h"
#include "tpbnumedit.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>

namespace {

class TForm1CopyAndCloseTest : public TShownForm1Test
{
protected:
    // The texts of the menu that a right click on Target opens, which is
    // then closed unused.
    static QStringList ContextMenuTexts(QWidget* Target)
    {
        QStringList Texts;
        QTimer::singleShot(0, [&Texts] {
            if (auto* Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (const QAction* Action : Menu->actions())
                    Texts << Action->text();
                Menu->close();
            }
        });
        QContextMenuEvent Event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                Target->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(Target, &Event);
        QTest::qWait(50);
        return Texts;
    }
};

TEST_F(TForm1CopyAndCloseTest, CopyKeysPutTheWholeTableOnTheClipboard)
{
    TypeCastles("0");
    const QList<QKeyCombination> CopyKeys = {Qt::CTRL | Qt::Key_C, Qt::CTRL | Qt::Key_Insert};
    for (const QKeyCombination Key : CopyKeys) {
        QApplication::clipboard()->clear();
        Grid()->setFocus();
        Grid()->setCurrentIndex(Grid()->model()->index(4, 1));
        QTest::keyClick(Grid(), Key.key(), Key.keyboardModifiers());

        const QMimeData* Data = QApplication::clipboard()->mimeData();
        ASSERT_NE(Data, nullptr);
        const QStringList Lines = Data->text().split(u'\n');
        ASSERT_EQ(Lines.size(), 32) << "header, 30 rows and the last line's end";
        EXPECT_EQ(Lines[0], "Elérhető pontszám\tMinimum (nap)\tMaximum (nap)");
        EXPECT_EQ(Lines[1], "500\t-\t-");
        EXPECT_EQ(Lines[2], "498\t-\t-");
        EXPECT_EQ(Lines[3], "496\t1\t4");
        EXPECT_EQ(Lines[31], "");

        const QString Html = Data->html();
        EXPECT_TRUE(Html.contains("<tr><th>Elérhető pontszám</th><th>Minimum (nap)</th>"
                                  "<th>Maximum (nap)</th></tr>"))
            << Html.toStdString();
        EXPECT_TRUE(Html.contains("<tr><td>500</td><td>-</td><td>-</td></tr>"));
        EXPECT_TRUE(Html.contains("<tr><td>496</td><td>1</td><td>4</td></tr>"));
        EXPECT_EQ(Html.count("<tr>"), 31);

        // The grid keeps its one selected cell.
        EXPECT_EQ(Grid()->selectionModel()->selectedIndexes(),
                  QModelIndexList{Grid()->model()->index(4, 1)});
    }
}

TEST_F(TForm1CopyAndCloseTest, RightClickOnTheGridOffersTheCopy)
{
    EXPECT_EQ(ContextMenuTexts(Grid()->viewport()), QStringList{"Táblázat másolása"});
    QApplication::clipboard()->clear();
    Grid()->CopyAction()->trigger();
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith("Elérhető pontszám\t"));
}

TEST_F(TForm1CopyAndCloseTest, CtrlQAndCtrlWCloseTheWindow)
{
    for (const Qt::Key Key : {Qt::Key_Q, Qt::Key_W}) {
        TForm1 Window;
        ASSERT_TRUE(ShowActive(Window));
        QTest::keyClick(&Window, Key, Qt::ControlModifier);
        EXPECT_FALSE(Window.isVisible()) << QKeySequence(Key).toString().toStdString();
    }
}

TEST_F(TForm1CopyAndCloseTest, QtsOwnTextsAreHungarian)
{
    const QStringList EditMenu = ContextMenuTexts(Edit());
    ASSERT_FALSE(EditMenu.isEmpty());
    EXPECT_TRUE(EditMenu.first().startsWith("&Visszavonás")) << EditMenu.join('|').toStdString();
    EXPECT_TRUE(EditMenu.join('|').contains("&Beillesztés")) << EditMenu.join('|').toStdString();

    const QStringList BoxMenu = ContextMenuTexts(Control<QComboBox>("ComboBox1")->lineEdit());
    EXPECT_TRUE(BoxMenu.join('|').contains("Összes kijelölése")) << BoxMenu.join('|').toStdString();

    QMessageBox Box(QMessageBox::Critical, "", "", QMessageBox::Ok);
    EXPECT_EQ(Box.button(QMessageBox::Ok)->text(), "OK");
    QMessageBox Question(QMessageBox::Question, "", "", QMessageBox::Cancel);
    EXPECT_EQ(Question.button(QMessageBox::Cancel)->text(), "Mégse");
}

} // namespace
