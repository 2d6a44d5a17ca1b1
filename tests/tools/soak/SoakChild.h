#pragma once

// What the soak driver tells the program it starts, and how often that program reports.
namespace soak
{

constexpr const char* kHomeVariable = "SOAK_HOME";
constexpr const char* kDecksVariable = "SOAK_DECKS";
// Program time (ms after the run's midnight) at which the child's clock starts.
constexpr const char* kStartVariable = "SOAK_START_MS";
// "1" on the run's first start: the child starts every deck as an operator does.
constexpr const char* kFirstVariable = "SOAK_FIRST";
constexpr const char* kChildTest = "SoakChild.Run";
// The program's heartbeat file on the home.
constexpr const char* kHeartbeatFile = "heartbeat.txt";
// The child reports its time and streams every this many ticks.
constexpr int kReportEveryTicks = 10;

} // namespace soak
