/*
 * Checks the main window as its constructor leaves it, and how it behaves once shown: table,
 * caption, icon, font, layout, tab order and grid settings. The fixture builds a new, hidden form
 * for each test, so tests about layout or focus call ShowForm first, while those about start-up
 * read the form before that. Cell texts come through RowTexts, where row 0 is the header. After a
 * resize or scroll, processEvents lets the layout settle before geometry is read.
 */
#include "applicationicon.h"
#include "difficulties.h"
#include "tcombobox.h"
#include "tform1design.h"
#include "tform1testfixture.h"
#include "tpbnumedit.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

namespace {

using TForm1StartupTest = TForm1Test;

TEST_F(TForm1StartupTest, ShowsTheTableForTheInitialInputs)
{
    EXPECT_EQ(RowTexts(0), QStringList({"Elérhető pontszám", "Minimum (nap)", "Maximum (nap)"}));
    EXPECT_EQ(RowTexts(1), QStringList({"500", "1", "4"}));
    EXPECT_EQ(RowTexts(2), QStringList({"498", "5", "19"}));
    // These numbers fit steps of 15 days and 2 points from row 2 on: row 30 starts at 5 + 28 * 15
    // = 425 and scores 500 - 29 * 2 = 442.
    EXPECT_EQ(RowTexts(30), QStringList({"442", "425", "439"}));
    EXPECT_EQ(Form->ScoreTable(), ComputeScoreTable({10, Lehetetlen, true, true}));

    EXPECT_EQ(Edit()->text(), "10");
    EXPECT_EQ(Combo()->currentText(), "Lehetetlen");
    EXPECT_EQ(Combo()->ItemIndex(), 4);
    EXPECT_TRUE(Enemies()->isChecked());
    EXPECT_TRUE(Grail()->isChecked());
    EXPECT_EQ(Control<QStatusBar>("StatusBar1")->currentMessage(), "");
}

TEST_F(TForm1StartupTest, DifficultyEntriesMatchTheCoefficientsOneForOne)
{
    // Each entry with the first row's score it gives: 250 base points (both
    // boxes ticked) times the entry's own coefficient.
    const struct
    {
        const char* Entry;
        const char* FirstScore;
    } Entries[] = {{"Könnyű", "200"},
                   {"Normál", "250"},
                   {"Nehéz", "325"},
                   {"Haladó", "400"},
                   {"Lehetetlen", "500"}};
    // The loop below indexes Entries by combo position, so a differing count has to stop the test
    // before it reads past the array.
    ASSERT_EQ(std::size(Entries), DifficultyFactors.size());
    ASSERT_EQ(Combo()->count(), static_cast<int>(DifficultyFactors.size()));
    EXPECT_TRUE(Combo()->isEditable());
    ShowForm();
    for (int Index = 0; Index < Combo()->count(); ++Index) {
        EXPECT_EQ(Combo()->itemText(Index), QString::fromUtf8(Entries[Index].Entry));
        // The combo starts at index 4, so index 0 and the steps after it are real changes. The row
        // is read with no event processing in between, so the refill must be complete when
        // setCurrentIndex returns. Index 2 gives 250 * 1.3 = 325.
        Combo()->setCurrentIndex(Index);
        EXPECT_EQ(RowTexts(1).value(0), Entries[Index].FirstScore) << Entries[Index].Entry;
    }
}

TEST_F(TForm1StartupTest, FillsTheTableExactlyOnceBeforeItIsShown)
{
    // SetUp has already constructed the form, so the one fill counted here happened before any
    // ShowForm.
    EXPECT_EQ(Form->FillCount(), 1u);
    ShowForm();
    QApplication::processEvents();
    EXPECT_EQ(Form->FillCount(), 1u);
    EXPECT_EQ(RowTexts(30), QStringList({"442", "425", "439"}));
}

TEST_F(TForm1StartupTest, TheStartUpFillTakesNoEventsBeforeTheWindowShows)
{
    // Nothing can be seen or typed before the window shows: building it
    // handles no pending event.
    bool Handled = false;
    // A zero timer fires as soon as events are processed, so it would set Handled if the
    // constructor below ran the event loop even once.
    QTimer::singleShot(0, qApp, [&Handled] { Handled = true; });
    const TForm1 Hidden;
    EXPECT_FALSE(Handled);
    QApplication::processEvents();
    // Proves the timer was really pending; otherwise the check above would pass for a timer that
    // could never fire.
    EXPECT_TRUE(Handled);
}

TEST_F(TForm1StartupTest, WindowHasItsCaptionIconAndClientSize)
{
    EXPECT_EQ(Form->windowTitle(), "Quelt pontszámítás");
    EXPECT_EQ(Form->size(), QSize(473, 409));
    const QIcon Icon = QApplication::windowIcon();
    ASSERT_FALSE(Icon.isNull());
    QList<QSize> Offered;
    // The sizes are compared as a list, so their order counts as well as their values.
    for (const int Size : {16, 24, 32, 48})
        Offered << QSize(Size, Size);
    EXPECT_EQ(Icon.availableSizes(), Offered);
}

TEST_F(TForm1StartupTest, FontIsAnEightPointSansSerifThatDrawsEveryHungarianLetterItself)
{
    const QFont Font = Form->font();
    EXPECT_EQ(Font.pointSize(), 8);
    // "MS Sans Serif" or a sans serif of its build, asked for by name.
    const QStringList SansSerifs{
        "MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans", "Arimo", "Arial",
        "Segoe UI",      "DejaVu Sans"};
    EXPECT_TRUE(SansSerifs.contains(QFontInfo(Font).family()))
        << QFontInfo(Font).family().toStdString();
    // The family asked for must be the one QFontInfo resolves to, which rules out a silent
    // substitution by the font system.
    EXPECT_EQ(Font.family(), QFontInfo(Font).family());
    // Each letter as the window draws it is the font's own, not one a
    // fallback font lends it: the same pixels with fallbacks turned off.
    QFont OwnLettersOnly = Font;
    OwnLettersOnly.setStyleStrategy(QFont::NoFontMerging);
    const auto Drawn = [](const QFont& In, const QString& Letter) {
        QImage Image(24, 24, QImage::Format_ARGB32);
        Image.fill(Qt::white);
        QPainter Painter(&Image);
        Painter.setFont(In);
        Painter.setPen(Qt::black);
        Painter.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, Letter);
        return Image;
    };
    QImage Blank(24, 24, QImage::Format_ARGB32);
    Blank.fill(Qt::white);
    for (const QChar Letter : QStringLiteral("áéíóöőúüűÁÉÍÓÖŐÚÜŰ")) {
        const QImage Window = Drawn(Font, Letter);
        // A letter that draws nothing would look the same with and without fallbacks, so the
        // comparison below means something only if there are pixels.
        EXPECT_NE(Window, Blank) << QString(Letter).toStdString();
        EXPECT_EQ(Window, Drawn(OwnLettersOnly, Letter)) << QString(Letter).toStdString();
    }
}

TEST_F(TForm1StartupTest, ControlsSitWhereTheFormPutsThem)
{
    ShowForm();
    const std::vector<TDesignedGeometry> Designed = DesignedGeometries();
    // With no designed controls the loop would check nothing and the test would still pass.
    ASSERT_FALSE(Designed.empty());
    for (const TDesignedGeometry& Expected : Designed)
        EXPECT_EQ(Control<QWidget>(qPrintable(Expected.Name))->geometry(), Expected.Geometry)
            << qPrintable(Expected.Name);
}

TEST_F(TForm1StartupTest, ResizingGrowsOnlyTheGrid)
{
    ShowForm();
    Form->resize(700, 600);
    QApplication::processEvents();
    EXPECT_EQ(Control<QWidget>("Panel1")->geometry(), QRect(0, 0, 700, 81));
    // The grid takes the height left between panel and status bar: 600 - 81 - 19 = 500. Its
    // columns keep their widths although it is now 700 wide.
    EXPECT_EQ(Control<QWidget>("StringGrid1")->geometry(), QRect(0, 81, 700, 500));
    EXPECT_EQ(Control<QWidget>("StatusBar1")->geometry(), QRect(0, 581, 700, 19));
    EXPECT_EQ(Grid()->ColWidth(0), 150);
    EXPECT_EQ(Grid()->ColWidth(1), 120);
    EXPECT_EQ(Grid()->ColWidth(2), 120);
}

TEST_F(TForm1StartupTest, ShrinksNoFurtherThanThePanelAndOneTableRow)
{
    ShowForm();
    Form->resize(70, 170);
    QApplication::processEvents();
    EXPECT_EQ(Form->width(), 473);
    for (const char* Name : {"CheckBox1", "CheckBox2", "ComboBox1"}) {
        const auto* Input = Control<QWidget>(Name);
        // A control may be laid out wider than its content needs, so only the smaller of its width
        // and its size hint has to fit inside the form.
        EXPECT_LE(Input->x() + std::min(Input->width(), Input->sizeHint().width()), Form->width())
            << Name;
    }
    const QRect FirstRow = Grid()->CellRect(0, 1);
    EXPECT_EQ(FirstRow.height(), 21);
    EXPECT_LE(FirstRow.bottom(), Grid()->viewport()->geometry().bottom());
    const QWidget* StatusBar = Control<QWidget>("StatusBar1");
    EXPECT_EQ(StatusBar->height(), 19);
    // QRect::bottom() is top + height - 1, hence the - 1 for a bar flush with the lower edge.
    EXPECT_EQ(StatusBar->geometry().bottom(), Form->height() - 1);
    EXPECT_EQ(Control<QWidget>("Panel1")->height(), 81);
}

TEST_F(TForm1StartupTest, TabWalksTheInputsInOrderAndSkipsTheCaptions)
{
    ShowForm();
    auto* Edit = Control<QWidget>("PBNumEdit1");
    Edit->setFocus();
    // Starts after PBNumEdit1 and ends on it, so the five Tab presses must close the full circle.
    const char* Order[] = {"ComboBox1", "CheckBox1", "CheckBox2", "StringGrid1", "PBNumEdit1"};
    for (const char* Name : Order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* Expected = Control<QWidget>(Name);
        QWidget* Focused = QApplication::focusWidget();
        // Focus may rest on an inner widget of the named control, which counts as the control
        // itself.
        EXPECT_TRUE(Focused == Expected || Expected->isAncestorOf(Focused))
            << "expected " << Name << ", focus is on "
            << (Focused ? Focused->objectName().toStdString() : "nothing");
    }
    EXPECT_EQ(Control<QLabel>("StaticText1")->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(Control<QLabel>("StaticText2")->focusPolicy(), Qt::NoFocus);
}

TEST_F(TForm1StartupTest, GridIsAReadOnlyTableWithAFixedHeaderRow)
{
    ShowForm();
    TStringGrid* G = Grid();
    EXPECT_EQ(G->ColCount(), ScoreColumnCount);
    EXPECT_EQ(G->RowCount(), ScoreRowCount + 1) << "the table rows and the header";
    EXPECT_EQ(G->CellRect(0, 1).height(), 21);
    EXPECT_EQ(G->CellRect(0, 0).height(), 21);
    EXPECT_FALSE(G->showGrid());
    EXPECT_EQ(G->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(G->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(G->selectionBehavior(), QAbstractItemView::SelectItems);

    // The header stays where it is while the last row is scrolled into view.
    const QRect HeaderBefore = G->CellRect(0, 0);
    G->scrollToBottom();
    QApplication::processEvents();
    EXPECT_EQ(G->CellRect(0, 0), HeaderBefore);
    EXPECT_LT(G->CellRect(0, 30).bottom(), G->height());
    // Rows 1 and 30 are 29 rows apart, 29 * 21 = 609 pixels, so row 1 must lie less than 630 above
    // row 30 even when scrolled out of view.
    EXPECT_GT(G->CellRect(0, 1).top(), G->CellRect(0, 30).top() - 30 * 21);
    // Row 1 has moved up behind the header, which shows that the scroll really happened and the
    // unchanged header rectangle is no accident.
    EXPECT_LT(G->CellRect(0, 1).top(), HeaderBefore.bottom());
}

} // namespace
