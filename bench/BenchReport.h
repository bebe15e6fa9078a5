#pragma once
// What every benchmark in bench/ shares: it reports only from an optimised build, and it prints
// each of its measures beside its peer's, with the ratio.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace bench {

// True in an optimised build. Built without optimisation (Debug), a benchmark says so and
// reports nothing: its numbers would measure unoptimised code against an optimised peer.
inline bool Optimised(const char* program) {
#if defined(__OPTIMIZE__) && defined(NDEBUG)
    (void)program;
    return true;
#else
    std::fprintf(stderr,
                 "%s: built without optimisation (Debug), so it reports nothing; scripts/bench builds the\n"
                 "benchmarks optimised in build-release/ and runs them all\n",
                 program);
    return false;
#endif
}

// The exit status of a benchmark that refused to report.
inline constexpr int kNotOptimised = 2;

// One measure of ours beside the peer's: "ratio" is how far ahead ours is, above 1 when ours is
// better (ours / peer for a rate, peer / ours for a time).
inline void PrintRate(const char* what, const char* ours, double oursRate, const char* peer, double peerRate,
                      const char* unit) {
    std::printf("%-18s %-24s %12.1f %-6s | %-24s %12.1f %-6s | ratio %.2fx\n", what, ours, oursRate, unit, peer,
                peerRate, unit, peerRate > 0 ? oursRate / peerRate : 0.0);
}

inline void PrintTime(const char* what, const char* ours, double oursTime, const char* peer, double peerTime,
                      const char* unit = "s") {
    std::printf("%-18s %-24s %12.4f %-6s | %-24s %12.4f %-6s | ratio %.2fx\n", what, ours, oursTime, unit, peer,
                peerTime, unit, oursTime > 0 ? peerTime / oursTime : 0.0);
}

// A figure without a peer, beside its goal (lower is better): "ratio" is goal / figure, above 1 when
// the goal holds.
inline void PrintGoal(const char* what, const char* ours, double value, const char* unit, double goal) {
    std::printf("%-18s %-24s %12.1f %-6s | %-24s %12.1f %-6s | ratio %.2fx\n", what, ours, value, unit,
                "goal (at most)", goal, unit, value > 0 ? goal / value : 0.0);
}

// The median of repeated runs, with their smallest and largest figure beside it: the machine is
// shared, so one run says little.
struct Spread {
    double median = 0;
    double low = 0;
    double high = 0;
};

inline Spread SpreadOf(std::vector<double> values) {
    if (values.empty()) return {};
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {median, values.front(), values.back()};
}

inline void PrintSpread(const char* what, const Spread& s, const char* unit, std::size_t runs) {
    std::printf("%-18s median of %zu runs %.1f %s, spread %.1f-%.1f %s\n", what, runs, s.median, unit, s.low, s.high,
                unit);
}

// Repeated paired runs: the medians side by side (as PrintRate and PrintTime print them), then the
// spread of each side and of the per-run ratio.
inline void PrintRatioSpread(const std::vector<double>& ratios) {
    const Spread r = SpreadOf(ratios);
    std::printf("%-18s median of %zu runs %.2fx, spread %.2f-%.2fx\n", "ratio per run", ratios.size(), r.median, r.low,
                r.high);
}

inline void PrintRates(const char* what, const char* ours, const std::vector<double>& oursRates, const char* peer,
                       const std::vector<double>& peerRates, const char* unit) {
    const Spread o = SpreadOf(oursRates), p = SpreadOf(peerRates);
    PrintRate(what, ours, o.median, peer, p.median, unit);
    PrintSpread(ours, o, unit, oursRates.size());
    PrintSpread(peer, p, unit, peerRates.size());
    std::vector<double> ratios;
    for (std::size_t i = 0; i < oursRates.size() && i < peerRates.size(); ++i)
        if (peerRates[i] > 0) ratios.push_back(oursRates[i] / peerRates[i]);
    PrintRatioSpread(ratios);
}

inline void PrintTimes(const char* what, const char* ours, const std::vector<double>& oursTimes, const char* peer,
                       const std::vector<double>& peerTimes, const char* unit = "s") {
    const Spread o = SpreadOf(oursTimes), p = SpreadOf(peerTimes);
    PrintTime(what, ours, o.median, peer, p.median, unit);
    PrintSpread(ours, o, unit, oursTimes.size());
    PrintSpread(peer, p, unit, peerTimes.size());
    std::vector<double> ratios;
    for (std::size_t i = 0; i < oursTimes.size() && i < peerTimes.size(); ++i)
        if (oursTimes[i] > 0) ratios.push_back(peerTimes[i] / oursTimes[i]);
    PrintRatioSpread(ratios);
}

// Repeated runs of a figure without a peer: the median beside its goal (as PrintGoal), then the spread.
inline void PrintGoals(const char* what, const char* ours, const std::vector<double>& values, const char* unit,
                       double goal) {
    const Spread v = SpreadOf(values);
    PrintGoal(what, ours, v.median, unit, goal);
    PrintSpread(ours, v, unit, values.size());
}

// The machine's load while a benchmark ran (the 1-minute average), for reading its figures.
inline void PrintLoad() {
    std::ifstream in("/proc/loadavg");
    std::string oneMinute;
    if (in >> oneMinute) std::printf("machine load (1-minute average): %s\n", oneMinute.c_str());
}

}  // namespace bench
