#pragma once

// The same window written the obvious way with stock Qt widgets: the baseline
// the program's start-up and key presses are measured against.

#include "score_table.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWidget>

class TPlainWindow : public QWidget
{
public:
    TPlainWindow()
    {
        setWindowTitle(QStringLiteral("Quelt pontszámítás"));
        resize(473, 409);
        auto* Layout = new QVBoxLayout(this);
        Layout->setContentsMargins(0, 0, 0, 0);
        Layout->setSpacing(0);

        auto* Panel = new QFrame;
        Panel->setFrameShape(QFrame::Panel);
        Panel->setFixedHeight(81);
        auto* CastleLabel = new QLabel(QStringLiteral("Várak száma:"), Panel);
        CastleLabel->setGeometry(16, 16, 120, 17);
        Castles = new QLineEdit(QStringLiteral("10"), Panel);
        Castles->setGeometry(144, 16, 81, 21);
        Castles->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* DifficultyLabel = new QLabel(QStringLiteral("Játszott nehézségi fok:"), Panel);
        DifficultyLabel->setGeometry(16, 48, 120, 17);
        Difficulty = new QComboBox(Panel);
        Difficulty->setGeometry(144, 48, 177, 21);
        Difficulty->setEditable(true);
        Difficulty->addItems({QStringLiteral("Könnyű"), QStringLiteral("Normál"),
                              QStringLiteral("Nehéz"), QStringLiteral("Haladó"),
                              QStringLiteral("Lehetetlen")});
        Difficulty->setCurrentIndex(4);
        Enemies = new QCheckBox(QStringLiteral("Ellenségek legyőzése"), Panel);
        Enemies->setGeometry(336, 16, 145, 17);
        Enemies->setChecked(true);
        Grail = new QCheckBox(QStringLiteral("Grál kiásása"), Panel);
        Grail->setGeometry(336, 48, 145, 17);
        Grail->setChecked(true);
        Layout->addWidget(Panel);

        Table = new QTableWidget(ScoreRowCount, ScoreColumnCount);
        Table->setHorizontalHeaderLabels({QStringLiteral("Elérhető pontszám"),
                                          QStringLiteral("Minimum (nap)"),
                                          QStringLiteral("Maximum (nap)")});
        Table->verticalHeader()->hide();
        Table->verticalHeader()->setDefaultSectionSize(21);
        Table->setColumnWidth(0, 150);
        Table->setColumnWidth(1, 120);
        Table->setColumnWidth(2, 120);
        for (int Row = 0; Row < ScoreRowCount; ++Row)
            for (int Col = 0; Col < ScoreColumnCount; ++Col)
                Table->setItem(Row, Col, new QTableWidgetItem);
        Layout->addWidget(Table);
        auto* Status = new QStatusBar;
        Status->setFixedHeight(19);
        Layout->addWidget(Status);

        Recalculate();
        connect(Castles, &QLineEdit::textChanged, this, &TPlainWindow::Recalculate);
        connect(Difficulty, &QComboBox::currentIndexChanged, this, &TPlainWindow::Recalculate);
        connect(Enemies, &QCheckBox::toggled, this, &TPlainWindow::Recalculate);
        connect(Grail, &QCheckBox::toggled, this, &TPlainWindow::Recalculate);
    }

    QLineEdit* Castles;

private:
    void Recalculate()
    {
        const int Index = Difficulty->currentIndex();
        if (Index < 0)
            return;
        const TScoreTable Scores = ComputeScoreTable(
            {Castles->text().toInt(), Index, Enemies->isChecked(), Grail->isChecked()});
        for (int Row = 1; Row <= ScoreRowCount; ++Row) {
            const auto Texts = ScoreRowTexts(Scores[Row]);
            for (int Col = 0; Col < ScoreColumnCount; ++Col)
                Table->item(Row - 1, Col)->setText(QString::fromStdString(Texts[Col]));
        }
    }

    QComboBox* Difficulty;
    QCheckBox* Enemies;
    QCheckBox* Grail;
    QTableWidget* Table;
};
