#pragma once

// The program's one window (docs/architecture.md describes the code).
// Its layout comes from tform1.ui; every change of an input reads all four
// inputs afresh and rewrites the whole table.
//
// The controls keep the names they were designed with, which the handlers'
// names repeat (PBNumEdit1Change, StringGrid1DrawCell):
//   PBNumEdit1   the number of castles
//   ComboBox1    the difficulty played
//   CheckBox1    all enemies defeated
//   CheckBox2    the grail dug up
//   StringGrid1  the table of reachable scores
//   StaticText1, StaticText2  the captions of the castle count and the difficulty
//   Panel1, StatusBar1        the inputs' panel and the bar under the table

#include "score_table.h"
#include "tstringgrid.h"

#include <QWidget>

#include <cstdint>
#include <memory>

class QTimer;
class TScreenReaderAnnouncer;

namespace Ui {
class TForm1;
}

class TForm1 : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TForm1)

public:
    explicit TForm1(QWidget* Parent = nullptr);
    ~TForm1() override;

    // The table the grid shows: the last one written into it.
    const TScoreTable& ScoreTable() const { return FScoreTable; }
    // How many fills have started since the window was created.
    uint64_t FillCount() const { return FFillCount; }

protected:
    void changeEvent(QEvent* Event) override;

private:
    void FormCreate();
    void PBNumEdit1Change(QObject* Sender);
    void StringGrid1DrawCell(TStringGrid& Sender, TCanvas& Canvas, int ACol, int ARow,
                             const QRect& Rect, TGridDrawState State);
    void FillScoreTable(int32_t CastleCount, int32_t DifficultyIndex, bool EnemiesDefeated,
                        bool GrailDug);
    void ConnectInputs();
    void DisconnectInputs();
    void FitCaptionsAndMinimumSize();
    void CenterOnDesktop();
    void AnnounceFirstRow();

    std::unique_ptr<Ui::TForm1> ui;
    // The inputs of the newest fill and its table: once that fill has run
    // (or while it runs), the grid shows this table.
    TScoreInputs FScoreInputs{};
    TScoreTable FScoreTable;
    uint64_t FFillCount = 0;
    // A change that rewrote the table, heard by a screen reader once the
    // inputs have settled.
    QTimer* FSettled = nullptr;
    TScreenReaderAnnouncer* FAnnouncer = nullptr;
};
