#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A code profiler of 40 numbered slots: after Start, each Mark(slot) adds the time since the
// previous mark to that slot and counts a hit. Conversions multiply before they divide, in 128
// bits, so short sections keep their precision and long runs do not overflow. While disabled
// only SetEnabled, SetReportFile, GetMsec and GetUsec work, and GetTotalUsec gives 0.
class CTimers
{
public:
    static constexpr int kSlots = 40;
    // Reads a counter of frequency counts per second.
    using Counter = std::function<int64_t()>;

    // The system's monotonic clock.
    CTimers();
    CTimers(Counter counter, int64_t frequency);
    virtual ~CTimers() = default;

    void SetEnabled(bool bEnabled) { m_bEnabled = bEnabled; }
    void SetReportFile(const std::string& path) { m_strReportFile = path; }

    void Start();
    // A slot outside 0-39 is ignored.
    void Mark(int slot);
    void Reset(int slot);
    // Zeroes every slot and clears the report; the time of the last mark stays.
    void ResetAll();
    // Deletes the report file when one is named, and empties the report lines.
    void ClearReport();

    int64_t GetMsec(int slot) const;
    int64_t GetUsec(int slot) const;
    int32_t GetHits(int slot) const;
    int32_t GetTotalUsec() const;
    int32_t GetTotalMsec() const { return GetTotalUsec() / 1000; }

    // Formats a line per slot and a total line and passes each to AddReportLine; returns the
    // text it formatted.
    std::string GetReport();
    // Keeps nothing: report lines are not collected.
    void AddReportLine(const std::string& text);
    // Appends the collected report lines to the report file, when one is named, and empties them.
    void AppendReport();
    void Dump() {}

private:
    struct Slot
    {
        int64_t counts = 0;
        int64_t usec = 0;
        int32_t hits = 0;
    };
    static bool IsSlot(int slot) { return slot >= 0 && slot < kSlots; }
    int64_t Convert(int64_t counts, int64_t unitsPerSecond) const;

    Counter m_counter;
    int64_t m_nFrequency = 1;
    int64_t m_nLastMark = 0;
    int64_t m_nLastReset = 0;
    int64_t m_nReading = 0;
    std::array<Slot, kSlots> m_slots{};
    std::vector<std::string> m_reportLines;
    std::string m_strReportFile;
    bool m_bEnabled = true;
};
