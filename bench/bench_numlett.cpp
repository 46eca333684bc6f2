// numlett against ICU's Italian rule-based spellout on the same inputs: one number per iteration,
// a fresh result string each time. Reports ns per number; the summary at the end gives the ratios.
#include "number_words/number_words.hpp"

#include <benchmark/benchmark.h>
#include <unicode/locid.h>
#include <unicode/rbnf.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Set 0 is the numbers 1 through 1,000,000 in order.
constexpr std::int64_t sequentialCount = 1'000'000;
// Set 1 holds 2^20, i.e. 1,048,576, drawn values.
constexpr std::size_t randomCount = 1 << 20;

const std::vector<std::int64_t>& sequentialInputs() {
    // Built on the first call, which comes before the timed loop, and then shared by every
    // repetition.
    static const std::vector<std::int64_t> inputs = [] {
        std::vector<std::int64_t> values;
        values.reserve(sequentialCount);
        for (std::int64_t n = 1; n <= sequentialCount; ++n) {
            values.push_back(n);
        }
        return values;
    }();
    return inputs;
}

const std::vector<std::int64_t>& randomInputs() {
    static const std::vector<std::int64_t> inputs = [] {
        // A fixed seed gives the same values on every run and to both benchmarks; draws range from
        // 1 to 999,999,999,999.
        std::mt19937_64 random(1'101);
        std::uniform_int_distribution<std::int64_t> draw(1, 999'999'999'999);
        std::vector<std::int64_t> values(randomCount);
        for (auto& value : values) {
            value = draw(random);
        }
        return values;
    }();
    return inputs;
}

const std::vector<std::int64_t>& inputsFor(const benchmark::State& state) {
    // Argument 0 picks the sequential set; any other picks the random one.
    return state.range(0) == 0 ? sequentialInputs() : randomInputs();
}

void bmNumlett(benchmark::State& state) {
    const auto& inputs = inputsFor(state);
    NumberWords words{[] {}};
    std::size_t i = 0;
    for (auto _ : state) {
        // The whole number multiplied by the scale, so the amount has no fraction.
        Currency numer = Currency::fromScaled(inputs[i] * Currency::scale);
        std::string spelled = words.numlett(numer);
        // Together these keep the compiler from dropping the unused result as dead work.
        benchmark::DoNotOptimize(spelled.data());
        benchmark::ClobberMemory();
        // Wraps to the start, so a run with more iterations than inputs goes through the set again
        // in the same order.
        i = i + 1 == inputs.size() ? 0 : i + 1;
    }
    // One number per iteration, so the rate reported is numbers per second.
    state.SetItemsProcessed(state.iterations());
}

void bmIcuSpellout(benchmark::State& state) {
    const auto& inputs = inputsFor(state);
    UErrorCode status = U_ZERO_ERROR;
    icu::RuleBasedNumberFormat format(icu::URBNF_SPELLOUT, icu::Locale("it"), status);
    if (U_FAILURE(status)) {
        state.SkipWithError("ICU has no Italian spellout");
        return;
    }
    std::size_t i = 0;
    for (auto _ : state) {
        icu::UnicodeString spelled;
        format.format(inputs[i], spelled);
        std::string text;
        // Converted to UTF-8 so both benchmarks end with a std::string, like numlett's result.
        spelled.toUTF8String(text);
        benchmark::DoNotOptimize(text.data());
        benchmark::ClobberMemory();
        i = i + 1 == inputs.size() ? 0 : i + 1;
    }
    state.SetItemsProcessed(state.iterations());
}

// Repeated and interleaved, so a burst of load elsewhere on the machine moves the medians little.
void inputSets(benchmark::internal::Benchmark* bench) {
    // The argument name produces run names such as bmNumlett/set:0, which printSummary looks up;
    // only the aggregates of the 5 repetitions are shown.
    bench->ArgName("set")->Arg(0)->Arg(1)->Repetitions(5)->DisplayAggregatesOnly(true);
}

BENCHMARK(bmNumlett)->Apply(inputSets);
BENCHMARK(bmIcuSpellout)->Apply(inputSets);

// Collects the median ns per number of each benchmark so the ratios can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Defaults, colour included, on a terminal; plain tabular output when stdout is redirected.
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) != 0 ? OO_Defaults : OO_Tabular) {}

    // After the usual table, keeps each median aggregate that did not fail, keyed as function/args
    // to match printSummary's lookups.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && !run.error_occurred) {
                // Real time per iteration in the run's time unit, here one number per iteration.
                m_nsPerNumber[run.run_name.function_name + "/" + run.run_name.args] =
                    run.GetAdjustedRealTime();
            }
        }
    }

    void printSummary() const {
        const char* sets[] = {"sequential 1..1,000,000", "random up to 999,999,999,999"};
        for (int set = 0; set < 2; ++set) {
            const std::string suffix = "/set:" + std::to_string(set);
            const auto ours = m_nsPerNumber.find("bmNumlett" + suffix);
            const auto icu = m_nsPerNumber.find("bmIcuSpellout" + suffix);
            // A set missing either side, filtered out or failed, prints no line.
            if (ours == m_nsPerNumber.end() || icu == m_nsPerNumber.end()) {
                continue;
            }
            // The last column is ICU's time over numlett's: 200 ns against 50 ns prints 4.0x.
            std::printf("%-30s numlett %7.1f ns/number   ICU %7.1f ns/number   ICU/numlett %5.1fx\n",
                        sets[set], ours->second, icu->second, icu->second / ours->second);
        }
    }

private:
    std::map<std::string, double> m_nsPerNumber;
};

} // namespace

int main(int argc, char** argv) {
    // Interleaving is the default here; a flag given on the command line still wins.
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    // The flag string lives until main returns, so the pointer put in args stays valid through
    // Initialize.
    args.insert(args.begin() + 1, interleave.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    // Any argument the library did not consume ends the program with status 1.
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
    return 0;
}
