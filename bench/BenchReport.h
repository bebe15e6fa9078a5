#pragma once
// What every benchmark in bench/ shares: it reports only from an optimised build, and it prints
// each of its measures beside its peer's, with the ratio.
#include <cstdio>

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
  std::printf("%-18s %-24s %12.4f %-6s | %-24s %12.4f %-6s | ratio %.2fx\n", what, ours, oursTime, unit, peer, peerTime,
              unit, oursTime > 0 ? peerTime / oursTime : 0.0);
}

// A figure without a peer, beside its goal (lower is better): "ratio" is goal / figure, above 1 when
// the goal holds.
inline void PrintGoal(const char* what, const char* ours, double value, const char* unit, double goal) {
  std::printf("%-18s %-24s %12.1f %-6s | %-24s %12.1f %-6s | ratio %.2fx\n", what, ours, value, unit, "goal (at most)",
              goal, unit, value > 0 ? goal / value : 0.0);
}

}  // namespace bench
