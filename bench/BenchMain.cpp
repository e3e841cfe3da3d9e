// The benchmarks' main: Google Benchmark's own, except for CSV, on the screen (--benchmark_format=csv)
// or in the file (--benchmark_out_format=csv). The library's CSV reporter takes its columns from the
// first benchmark and aborts at the first later one that reports a counter of another name; ours count
// different things (rooms, frames, memory), so the rows are kept until the end and written under the
// columns of all of them.
#include <benchmark/benchmark.h>

#include <string_view>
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

// Ours for a CSV file, else none (the library then makes the one for the flags).
benchmark::BenchmarkReporter* FileReporter(bool csv) {
    static WholeCsvReporter file;
    return csv ? &file : nullptr;
}
#if defined(__GNUC__) || defined(__clang__)
#pragma GCC diagnostic pop
#endif

}  // namespace

int main(int argc, char** argv) {
    // The library keeps the file's flags to itself: read them before Initialize takes them away. (It
    // refuses a file reporter without a file.)
    bool csvFormat = false, file = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        csvFormat = csvFormat || arg == "--benchmark_out_format=csv";
        file = file || (arg.rfind("--benchmark_out=", 0) == 0 && arg.size() > 16);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks(DisplayReporter(), FileReporter(csvFormat && file));
    benchmark::Shutdown();
    return 0;
}
