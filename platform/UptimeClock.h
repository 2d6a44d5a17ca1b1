#pragma once

#include <cstdint>

// The system's millisecond uptime as a 32-bit counter that wraps every 2^32 ms (about 49.7 days).
uint32_t ReadUptimeMs32();
