// Times the program's start-up to its first frame against a baseline program
// (the plain Qt program of the same window, or a bare one), run alternately,
// and compares their peak memory. Wall time on a shared machine is noisy: the
// instruction counts that scripts/bench takes with callgrind are the steady
// figure.
// Usage: startup_compare QUELT BASELINE [RUNS]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct TRun
{
    double Milliseconds;
    long PeakKiB;
};

bool RunOnce(const char* Program, TRun& Result)
{
    const auto Start = std::chrono::steady_clock::now();
    const pid_t Child = fork();
    if (Child < 0)
        return false;
    if (Child == 0) {
        execl(Program, Program, static_cast<char*>(nullptr));
        _exit(127);
    }
    int Status = 0;
    rusage Usage{};
    if (wait4(Child, &Status, 0, &Usage) != Child || !WIFEXITED(Status) || WEXITSTATUS(Status) != 0)
        return false;
    Result.Milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count();
    Result.PeakKiB = Usage.ru_maxrss;
    return true;
}

template <class T> T Median(std::vector<T> Values)
{
    std::sort(Values.begin(), Values.end());
    return Values[Values.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s QUELT BASELINE [RUNS]\n", argv[0]);
        return 2;
    }
    const int Runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 31;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);

    std::vector<double> QueltTimes, BareTimes;
    std::vector<long> QueltPeaks, BarePeaks;
    for (int I = 0; I < Runs; ++I) {
        TRun Quelt{}, Bare{};
        if (!RunOnce(argv[1], Quelt) || !RunOnce(argv[2], Bare)) {
            std::fprintf(stderr, "a start-up program failed\n");
            return 1;
        }
        QueltTimes.push_back(Quelt.Milliseconds);
        BareTimes.push_back(Bare.Milliseconds);
        QueltPeaks.push_back(Quelt.PeakKiB);
        BarePeaks.push_back(Bare.PeakKiB);
    }
    const double QueltMs = Median(QueltTimes), BareMs = Median(BareTimes);
    const long QueltKiB = Median(QueltPeaks), BareKiB = Median(BarePeaks);
    std::printf("Start-up to first frame, median of %d runs each:\n", Runs);
    std::printf("  program   %7.1f ms   peak %7.1f MiB\n", QueltMs, QueltKiB / 1024.0);
    std::printf("  baseline  %7.1f ms   peak %7.1f MiB   (%s)\n", BareMs, BareKiB / 1024.0,
                argv[2]);
    std::printf("Start-up / baseline: %.2f\n", QueltMs / BareMs);
    std::printf("Peak memory over baseline: %+.2f MiB\n", (QueltKiB - BareKiB) / 1024.0);
    return 0;
}
