#pragma once

// Thread priorities in the station's original numbering, as callers pass them.
constexpr int kThreadPriorityIdle = -15;
constexpr int kThreadPriorityLowest = -2;
constexpr int kThreadPriorityBelowNormal = -1;
constexpr int kThreadPriorityNormal = 0;
constexpr int kThreadPriorityAboveNormal = 1;
constexpr int kThreadPriorityHighest = 2;
constexpr int kThreadPriorityTimeCritical = 15;

// Applies the priority to the calling thread as its nice value. Raising a thread above normal
// needs a privilege that the program usually lacks; it then stays at normal.
void SetCurrentThreadPriority(int priority);
