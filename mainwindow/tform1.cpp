#include "tform1.h"

#include "captionfit.h"
#include "drawedge.h"
#include "texceptionhandler.h"
#include "tscreenreaderannouncer.h"
#include "ui_tform1.h"
#include "windowfont.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>

namespace {

constexpr int ScoreColWidth = 150;
constexpr int DayColWidth = 120;

// Room between a cell's text and its top edge, and between a day number and
// its cell's right edge.
constexpr int CellTextMargin = 3;

// What a screen reader says for a row's missing day range ("-" on screen).
const QString NoDayRangeSpoken = QStringLiteral("nincs");

// Typing "123" is heard once, not three times.
constexpr int SettleMs = 500;

constexpr int32_t InitialCastleCount = 10;
constexpr int32_t InitialDifficultyIndex = 4; // "Lehetetlen"

} // namespace

TForm1::TForm1(QWidget* Parent) : QWidget(Parent), ui(std::make_unique<Ui::TForm1>())
{
    ui->setupUi(this);
    ui->StringGrid1->SetOnDrawCell([this](TStringGrid& Sender, TCanvas& Canvas, int ACol, int ARow,
                                          const QRect& Rect, TGridDrawState State) {
        StringGrid1DrawCell(Sender, Canvas, ACol, ARow, Rect, State);
    });

    // A screen reader lands on the difficulty box's own edit, where the keys
    // go while the box has the focus: it is named as the box is.
    ui->ComboBox1->lineEdit()->setAccessibleName(ui->ComboBox1->accessibleName());

    ui->StringGrid1->CopyAction()->setText(QStringLiteral("Táblázat másolása"));
    // A row without a day range shows "-"; a screen reader says "nincs" (none).
    ui->StringGrid1->SetSpokenText(QString::fromStdString(NoDayRangeText), NoDayRangeSpoken);
    // Closes as the window's close button does, like other small desktop tools.
    auto* CloseAction = new QAction(this);
    CloseAction->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Q), QKeySequence(Qt::CTRL | Qt::Key_W)});
    CloseAction->setShortcutContext(Qt::WindowShortcut);
    connect(CloseAction, &QAction::triggered, this, &QWidget::close);
    addAction(CloseAction);

    FSettled = new QTimer(this);
    FSettled->setObjectName(QStringLiteral("SettledTimer"));
    FSettled->setSingleShot(true);
    FSettled->setInterval(SettleMs);
    connect(FSettled, &QTimer::timeout, this, &TForm1::AnnounceFirstRow);
    FAnnouncer = new TScreenReaderAnnouncer(this);

    FitCaptionsAndMinimumSize();
    FormCreate();
    CenterOnDesktop();
}

TForm1::~TForm1()
{
    // The controls outlive this object's own members: an edit losing its focus
    // while they are destroyed must not reach a half-destroyed window.
    DisconnectInputs();
    ui->StringGrid1->SetOnDrawCell({});
}

void TForm1::changeEvent(QEvent* Event)
{
    // The form names its designed font as the first thing it sets, before any
    // control exists; the font that stands in for it on this machine takes its
    // place there and then, so that no control ever lays out text in another.
    if (Event->type() == QEvent::FontChange) {
        const QFont Drawn = WindowFont(font());
        if (Drawn != font())
            setFont(Drawn);
    }
    QWidget::changeEvent(Event);
}

void TForm1::FormCreate()
{
    // Nothing done while the window is being built may start a recalculation.
    DisconnectInputs();

    ui->StringGrid1->SetColWidth(0, ScoreColWidth);
    ui->StringGrid1->SetColWidth(1, DayColWidth);
    ui->StringGrid1->SetColWidth(2, DayColWidth);

    ui->StringGrid1->SetCell(0, 0, QStringLiteral("Elérhető pontszám"));
    ui->StringGrid1->SetCell(1, 0, QStringLiteral("Minimum (nap)"));
    ui->StringGrid1->SetCell(2, 0, QStringLiteral("Maximum (nap)"));

    // The same values the form gives the controls; the controls are not read here.
    FillScoreTable(InitialCastleCount, InitialDifficultyIndex, true, true);

    ConnectInputs();
}

void TForm1::DisconnectInputs()
{
    disconnect(ui->PBNumEdit1, nullptr, this, nullptr);
    disconnect(ui->ComboBox1, nullptr, this, nullptr);
    disconnect(ui->CheckBox1, nullptr, this, nullptr);
    disconnect(ui->CheckBox2, nullptr, this, nullptr);
}

void TForm1::ConnectInputs()
{
    const auto Change = [this](QObject* Sender) {
        return [this, Sender] { TExceptionHandler::Run([&] { PBNumEdit1Change(Sender); }); };
    };
    connect(ui->PBNumEdit1, &TPBNumEdit::OnChange, this, Change(ui->PBNumEdit1));
    connect(ui->ComboBox1, &TComboBox::OnChange, this, Change(ui->ComboBox1));
    connect(ui->CheckBox1, &QCheckBox::toggled, this, Change(ui->CheckBox1));
    connect(ui->CheckBox2, &QCheckBox::toggled, this, Change(ui->CheckBox2));
}

void TForm1::PBNumEdit1Change(QObject* /*Sender*/)
{
    // Whichever control changed, all four inputs are read afresh.
    const bool EnemiesDefeated = ui->CheckBox1->isChecked();
    const bool GrailDug = ui->CheckBox2->isChecked();
    const int32_t DifficultyIndex = ui->ComboBox1->ItemIndex();
    const int32_t CastleCount = ui->PBNumEdit1->AsInteger();
    // While the difficulty text names no entry there is no coefficient: the
    // grid keeps its table until an entry is chosen again.
    if (DifficultyIndex < 0)
        return;
    // A new spelling of the same inputs (the edit tidying "007" to "7" as a
    // click elsewhere takes the focus) gives the table the grid already shows
    // or is writing: no fill, so nothing runs inside that click.
    const TScoreInputs Inputs{CastleCount, DifficultyIndex, EnemiesDefeated, GrailDug};
    if (FFillCount > 0 && Inputs == FScoreInputs)
        return;
    FSettled->start();
    FillScoreTable(CastleCount, DifficultyIndex, EnemiesDefeated, GrailDug);
}

void TForm1::AnnounceFirstRow()
{
    // Heard while the user is at an input; in the table the cells speak. The
    // input's own parts (the difficulty box's edit field) count as the input.
    const QWidget* Focused = QApplication::focusWidget();
    const auto HasFocus = [Focused](const QWidget* Input) {
        return Focused && (Focused == Input || Input->isAncestorOf(Focused));
    };
    if (!HasFocus(ui->PBNumEdit1) && !HasFocus(ui->ComboBox1) && !HasFocus(ui->CheckBox1) &&
        !HasFocus(ui->CheckBox2))
        return;
    const auto Texts = ScoreRowTexts(FScoreTable[1]);
    const QString Score = QString::fromStdString(Texts[0]);
    const QString Days = Texts[1] == NoDayRangeText ? NoDayRangeSpoken
                                                    : QStringLiteral("%1–%2. nap")
                                                          .arg(QString::fromStdString(Texts[1]),
                                                               QString::fromStdString(Texts[2]));
    FAnnouncer->Announce(QStringLiteral("%1 pont, %2").arg(Score, Days));
}

void TForm1::FillScoreTable(int32_t CastleCount, int32_t DifficultyIndex, bool EnemiesDefeated,
                            bool GrailDug)
{
    const uint64_t Fill = ++FFillCount;
    FScoreInputs = {CastleCount, DifficultyIndex, EnemiesDefeated, GrailDug};
    const TScoreTable Table = ComputeScoreTable(FScoreInputs);
    FScoreTable = Table;

    for (int Row = 1; Row <= ScoreRowCount; ++Row) {
        const auto Texts = ScoreRowTexts(Table[Row]);
        for (int Col = 0; Col < static_cast<int>(Texts.size()); ++Col)
            ui->StringGrid1->SetCell(Col, Row, QString::fromStdString(Texts[Col]));
        // The window stays live during a fill: the user sees each row as it is
        // written, and a key typed meanwhile is taken now rather than queued
        // behind the whole table. Such a change starts a newer fill, which
        // writes the whole table, so this one stops.
        // Before the window is first shown there is nothing to see and no
        // input to take: the start-up fill writes the table in one go.
        if (!isVisible())
            continue;
        QCoreApplication::processEvents();
        if (Fill != FFillCount)
            return;
    }
}

void TForm1::StringGrid1DrawCell(TStringGrid& Sender, TCanvas& Canvas, int ACol, int ARow,
                                 const QRect& Rect, TGridDrawState /*State*/)
{
    // The palette's pairs of text and background, so that the table reads in
    // dark and high-contrast colour schemes as well as in light ones.
    const QPalette& Palette = Sender.palette();
    const bool Header = ARow == 0;
    Canvas.SetFontColor(Palette.color(Header ? QPalette::ButtonText : QPalette::Text));
    Canvas.SetBrushColor(Palette.color(Header ? QPalette::Button : QPalette::Base));
    Canvas.SetBrushStyle(TBrushStyle::bsSolid);
    Canvas.FillRect(Rect);
    DrawEdge(Canvas.Handle(), Rect, EDGE_SUNKEN, BF_RECT);

    // The header and the scores stand out bold and centred; the day numbers
    // line up on the right like figures in a column.
    const bool Centred = Header || ACol == 0;
    Canvas.SetFontBold(Centred);
    const QString Text = Sender.Cell(ACol, ARow);
    const int TextWidth = Canvas.TextWidth(Text);
    const int RectRight = Rect.x() + Rect.width(); // exclusive
    const int X = Centred ? (Rect.left() + RectRight - TextWidth) / 2
                          : RectRight - TextWidth - CellTextMargin;
    Canvas.TextOut(X, Rect.top() + CellTextMargin, Text);
}

void TForm1::FitCaptionsAndMinimumSize()
{
    // The form's own width is the input panel's: every input stays in view.
    const int PanelWidth = width();
    FitCaption(*ui->StaticText1);
    FitCaption(*ui->StaticText2);
    const int PanelInnerRight = PanelWidth - ui->Panel1->BevelWidth();
    FitCaption(*ui->CheckBox1, PanelInnerRight);
    FitCaption(*ui->CheckBox2, PanelInnerRight);

    // The panel, the header row, at least one table row and the status bar.
    const int GridFrames = 2 * ui->StringGrid1->frameWidth();
    const int TwoRows = 2 * ui->StringGrid1->DefaultRowHeight();
    setMinimumSize(PanelWidth, ui->Panel1->minimumHeight() + GridFrames + TwoRows +
                                   ui->StatusBar1->minimumHeight());
}

void TForm1::CenterOnDesktop()
{
    const QRect Desktop = screen()->availableGeometry();
    move(Desktop.center() - rect().center());
}
