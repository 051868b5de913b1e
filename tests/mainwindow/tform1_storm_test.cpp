// Thousands of random input changes as a user makes them, many delivered while
// a fill is running. Afterwards the grid must show exactly the table of the
// inputs as they stand, or, where they cannot be read, the last table written.
// QUELT_STORM_SEED replays a given seed.

#include "difficulties.h"
#include "tcombobox.h"
#include "tform1testfixture.h"
#include "tpbnumedit.h"

#include <QCheckBox>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>

#include <array>
#include <random>

namespace {

constexpr int Rounds = 10;
constexpr int ChangesPerRound = 300;
constexpr unsigned DefaultSeed = 20261215;

struct TKey
{
    Qt::Key Key;
    const char* Text;
    Qt::KeyboardModifiers Modifiers = Qt::NoModifier;
};

class TForm1StormTest : public TShownForm1Test
{
protected:
    void SetUp() override
    {
        TShownForm1Test::SetUp();
        const QByteArray Given = qgetenv("QUELT_STORM_SEED");
        Seed = Given.isEmpty() ? DefaultSeed : Given.toUInt();
        Random.seed(Seed);
    }

    struct TChange
    {
        QWidget* Target;
        TKey Key;
        bool SelectAllFirst; // typing over the whole text, as users often do
    };

    // Picks a control and a key for it, as a user's next keystroke or paste.
    TChange NextChange()
    {
        // Repeated entries are the likelier keys: mostly digits and corrections,
        // so the inputs are readable most of the time, as a user's are.
        static constexpr std::array<TKey, 28> EditKeys{{
            {Qt::Key_1, "1"},
            {Qt::Key_1, "1"},
            {Qt::Key_2, "2"},
            {Qt::Key_2, "2"},
            {Qt::Key_5, "5"},
            {Qt::Key_5, "5"},
            {Qt::Key_7, "7"},
            {Qt::Key_7, "7"},
            {Qt::Key_9, "9"},
            {Qt::Key_0, "0"},
            {Qt::Key_0, "0"},
            {Qt::Key_Backspace, ""},
            {Qt::Key_Backspace, ""},
            {Qt::Key_Backspace, ""},
            {Qt::Key_Backspace, ""},
            {Qt::Key_3, "3"},
            {Qt::Key_4, "4"},
            {Qt::Key_8, "8"},
            {Qt::Key_Minus, "-"},
            {Qt::Key_E, "e"},
            {Qt::Key_Period, "."},
            {Qt::Key_Comma, ","},
            {Qt::Key_X, "x"},
            {Qt::Key_Delete, ""},
            {Qt::Key_Home, ""},
            {Qt::Key_End, ""},
            {Qt::Key_V, "", Qt::ControlModifier},
            {Qt::Key_V, "", Qt::ControlModifier},
        }};
        static constexpr std::array<TKey, 12> ComboKeys{{
            {Qt::Key_Up, ""},
            {Qt::Key_Up, ""},
            {Qt::Key_Down, ""},
            {Qt::Key_Down, ""},
            {Qt::Key_N, "N"},
            {Qt::Key_H, "H"},
            {Qt::Key_L, "l"},
            {Qt::Key_K, "K"},
            {Qt::Key_Z, "z"},
            {Qt::Key_Backspace, ""},
            {Qt::Key_N, "n"},
            {Qt::Key_H, "h"},
        }};
        static constexpr std::array<const char*, 7> Pastes{"12",  "1e", "-",    "99999999999",
                                                           "3.5", "7x", "-1e12"};

        const unsigned Kind = Random() % 10;
        if (Kind < 6) {
            const TKey& Key = EditKeys[Random() % EditKeys.size()];
            if (Key.Key == Qt::Key_V)
                QApplication::clipboard()->setText(Pastes[Random() % Pastes.size()]);
            return {Edit(), Key, Random() % 4 == 0};
        }
        if (Kind < 8) {
            const TKey& Key = ComboKeys[Random() % ComboKeys.size()];
            QWidget* Target = (Key.Key == Qt::Key_Up || Key.Key == Qt::Key_Down)
                                  ? static_cast<QWidget*>(Combo())
                                  : Combo()->lineEdit();
            return {Target, Key, Target != Combo() && Random() % 2 == 0};
        }
        QWidget* Box = Random() % 2 ? Enemies() : Grail();
        return {Box, {Qt::Key_Space, " "}, false};
    }

    static constexpr TKey SelectAll{Qt::Key_A, "", Qt::ControlModifier};

    enum class TDelivery
    {
        Posted, // queued, to arrive during a later fill's event processing
        Sent    // handled at once
    };

    static void Deliver(const TChange& Change, TDelivery How)
    {
        if (Change.SelectAllFirst)
            Deliver(Change.Target, SelectAll, How);
        Deliver(Change.Target, Change.Key, How);
    }

    static void Deliver(QWidget* Target, const TKey& Key, TDelivery How)
    {
        const QString Text = QString::fromLatin1(Key.Text);
        for (const QEvent::Type Type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            auto* Event = new QKeyEvent(Type, Key.Key, Key.Modifiers, Text);
            if (How == TDelivery::Posted) {
                QCoreApplication::postEvent(Target, Event);
            } else {
                QApplication::sendEvent(Target, Event);
                delete Event;
            }
        }
    }

    void Storm(int Changes)
    {
        for (int Made = 0; Made < Changes;) {
            // Changes posted now arrive while the next, direct change's fill runs.
            const unsigned Posted = Random() % 9;
            for (unsigned I = 0; I < Posted; ++I, ++Made)
                Deliver(NextChange(), TDelivery::Posted);
            Deliver(NextChange(), TDelivery::Sent);
            ++Made;
        }
        QApplication::processEvents();
        TakeErrors(); // texts that are no number were reported along the way
    }

    void ExpectGridAnswersTheInputs()
    {
        const bool EnemiesDefeated = Enemies()->isChecked();
        const bool GrailDug = Grail()->isChecked();
        const int Difficulty = Combo()->ItemIndex();
        bool Readable = Difficulty >= 0;
        int32_t Castles = 0;
        try {
            Castles = Edit()->AsInteger();
        } catch (const std::exception&) {
            Readable = false;
        }
        SCOPED_TRACE(testing::Message()
                     << "castle text '" << Edit()->text().toStdString() << "', difficulty text '"
                     << Combo()->currentText().toStdString() << "'");
        if (Readable) {
            const TScoreTable Expected =
                ComputeScoreTable({Castles, Difficulty, EnemiesDefeated, GrailDug});
            EXPECT_TRUE(GridShows(Expected));
            EXPECT_EQ(Form->ScoreTable(), Expected);
        } else {
            // No readable inputs: the last table written, whole.
            EXPECT_TRUE(GridShows(Form->ScoreTable()));
        }
    }

    unsigned Seed = DefaultSeed;
    std::mt19937 Random;
};

TEST_F(TForm1StormTest, GridAlwaysEndsWithTheTableOfTheInputsAsTheyStand)
{
    SCOPED_TRACE(testing::Message() << "replay with QUELT_STORM_SEED=" << Seed);
    for (int Round = 1; Round <= Rounds; ++Round) {
        SCOPED_TRACE(testing::Message() << "round " << Round);
        Storm(ChangesPerRound);
        ExpectGridAnswersTheInputs();
        if (HasFailure())
            return;
    }

    // The window carries on: a readable change still recomputes.
    Edit()->selectAll();
    QTest::keyClicks(Edit(), "12");
    Combo()->lineEdit()->selectAll();
    TypeText(Combo()->lineEdit(), QStringLiteral("Nehéz"));
    EXPECT_TRUE(
        GridShows(ComputeScoreTable({12, Nehez, Enemies()->isChecked(), Grail()->isChecked()})));
    EXPECT_TRUE(TakeErrors().isEmpty());
}

} // namespace
