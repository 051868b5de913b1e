// The window's work per input change on Qt's offscreen platform, next to the
// same cell writes on a plain QTableWidget, so the figures read as a ratio.

#include "applicationsetup.h"
#include "offscreenstart.h"
#include "tform1.h"
#include "tpbnumedit.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QTest>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

std::unique_ptr<TForm1> ShownForm()
{
    auto Form = std::make_unique<TForm1>();
    Form->show();
    if (!QTest::qWaitForWindowExposed(Form.get()))
        std::fprintf(stderr, "the window was not exposed\n");
    QApplication::processEvents();
    return Form;
}

// A box toggle runs the recalculation handler, which is FillScoreTable after
// reading the four inputs; every other toggle changes all thirty scores.
void BM_FillScoreTable(benchmark::State& State)
{
    const auto Form = ShownForm();
    auto* Box = Form->findChild<QCheckBox*>(QStringLiteral("CheckBox1"));
    for (auto _ : State)
        Box->toggle();
}
BENCHMARK(BM_FillScoreTable)->Unit(benchmark::kMicrosecond);

// A key press in the castle edit until the grid has repainted.
void BM_KeyPressInCastleEdit(benchmark::State& State)
{
    const auto Form = ShownForm();
    auto* Edit = Form->findChild<TPBNumEdit*>(QStringLiteral("PBNumEdit1"));
    Edit->setFocus();
    bool Typed = false;
    for (auto _ : State) {
        QTest::keyClick(Edit, Typed ? Qt::Key_Backspace : Qt::Key_5);
        QApplication::processEvents();
        Typed = !Typed;
    }
}
BENCHMARK(BM_KeyPressInCastleEdit)->Unit(benchmark::kMicrosecond);

// The same 90 cell writes, with event processing after each row, on a plain
// QTableWidget of the grid's size; as with a box toggle, only the 30 scores
// change.
void BM_QTableWidgetBaseline(benchmark::State& State)
{
    QTableWidget Table(30, 3);
    Table.resize(473, 309);
    Table.verticalHeader()->hide();
    Table.verticalHeader()->setDefaultSectionSize(21);
    for (int Row = 0; Row < 30; ++Row)
        for (int Col = 0; Col < 3; ++Col)
            Table.setItem(Row, Col, new QTableWidgetItem);
    Table.show();
    if (!QTest::qWaitForWindowExposed(&Table))
        std::fprintf(stderr, "the table was not exposed\n");
    int Base = 0;
    for (auto _ : State) {
        Base = Base == 0 ? 25 : 0; // each pass changes every score
        for (int Row = 0; Row < 30; ++Row) {
            Table.item(Row, 0)->setText(QString::number(500 - Base - Row * 2));
            for (int Col = 1; Col < 3; ++Col)
                Table.item(Row, Col)->setText(QString::number(Row * 15 + Col));
            QApplication::processEvents();
        }
    }
}
BENCHMARK(BM_QTableWidgetBaseline)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's time per iteration to print the ratio at the end.
class TCollectingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& Runs) override
    {
        for (const Run& Each : Runs)
            if (Each.run_type == Run::RT_Iteration)
                Times[Each.run_name.function_name] = Each.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(Runs);
    }

    std::map<std::string, double> Times;
};

} // namespace

int main(int argc, char* argv[])
{
    ChooseOffscreenUnlessNamed();
    QApplication Application(argc, argv);
    SetUpApplication(Application);
    KeepPixelsStill();

    benchmark::Initialize(&argc, argv);
    TCollectingReporter Reporter;
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    const auto& Times = Reporter.Times;
    if (Times.count("BM_FillScoreTable") && Times.count("BM_QTableWidgetBaseline"))
        std::printf("\nFill / QTableWidget baseline: %.2f (target: at most 1.00)\n",
                    Times.at("BM_FillScoreTable") / Times.at("BM_QTableWidgetBaseline"));
    benchmark::Shutdown();
    return 0;
}
