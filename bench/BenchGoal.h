#pragma once

#include <benchmark/benchmark.h>

// Seconds summed over the runs, as a counter of ms a run.
inline void ReportMsPerRun(benchmark::State& state, const char* name, double seconds)
{
    state.counters[name] = seconds / static_cast<double>(state.iterations()) * 1e3;
}

// The figures of a goal, for the table scripts/bench prints at the end of a run: what was
// measured and what it is held against (both in unit), their ratio as the goal states it, and
// the bound the ratio must keep.
inline void ReportGoal(benchmark::State& state, const char* unit, double figure, double reference, double ratio)
{
    state.SetLabel(unit);
    state.counters["figure"] = figure;
    state.counters["reference"] = reference;
    state.counters["ratio"] = ratio;
}

inline void ReportGoalAtMost(benchmark::State& state, const char* unit, double figure, double reference,
                             double ratio, double goal)
{
    ReportGoal(state, unit, figure, reference, ratio);
    state.counters["goal_max"] = goal;
}

inline void ReportGoalAtLeast(benchmark::State& state, const char* unit, double figure, double reference,
                              double ratio, double goal)
{
    ReportGoal(state, unit, figure, reference, ratio);
    state.counters["goal_min"] = goal;
}
