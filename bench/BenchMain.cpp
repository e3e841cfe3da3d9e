// The benchmarks' main: Google Benchmark's own, except for CSV on the screen (--benchmark_format=csv).
// The library's CSV reporter takes its columns from the first benchmark and aborts at the first later
// one that reports a counter of another name; ours count different things (rooms, frames, memory), so
// the rows are kept until the end and written under the columns of all of them.
#include <benchmark/benchmark.h>

#include <vector>

namespace {

// The library marks its CSV reporter as deprecated; it is still the one --benchmark_format=csv uses.
#if defined(__GNUC__) || defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
class WholeCsvReporter : public benchmark::CSVReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override { _runs.insert(_runs.end(), runs.begin(), runs.end()); }
    void Finalize() override {
        if (!_runs.empty()) CSVReporter::ReportRuns(_runs);
        _runs.clear();
        CSVReporter::Finalize();
    }

private:
    std::vector<Run> _runs;
};

// The reporter to run with: the library's for the format flag, or ours in its place for CSV.
benchmark::BenchmarkReporter* DisplayReporter() {
    // The library keeps the reporter it makes for the flag (one for the whole run).
    benchmark::BenchmarkReporter* display = benchmark::CreateDefaultDisplayReporter();
    if (!dynamic_cast<benchmark::CSVReporter*>(display)) return display;
    static WholeCsvReporter csv;
    return &csv;
}
#if defined(__GNUC__) || defined(__clang__)
#pragma GCC diagnostic pop
#endif

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks(DisplayReporter());
    benchmark::Shutdown();
    return 0;
}
