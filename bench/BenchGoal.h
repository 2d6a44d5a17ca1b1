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

// Beside a goal's figure (a mean), the spread of the runs it averages, in the same unit: the 99th
// percentile and the worst; the worst against the goal's reference must stay at or under worstGoal.
inline void ReportSpread(benchmark::State& state, double p99, double worst, double worstGoal)
{
    state.counters["p99"] = p99;
    state.counters["worst"] = worst;
    state.counters["worst_goal_max"] = worstGoal;
}
