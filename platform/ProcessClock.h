#pragma once

#include <cstdint>

// Milliseconds since this process started, by the wall clock (not processor time), as the
// program's logs show its running time.
uint64_t GetProcessRunningMs();
