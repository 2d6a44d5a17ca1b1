#pragma once

#include <atomic>
#include <ctime>
#include <functional>
#include <mutex>
#include <string>

// The audio trace: the application's switch and path that every device channel and play engine
// given it writes through. Lines go to one file an hour beside the path ("Audio.txt" gives
// "Audio_2024_5_7_14.txt"); each line is appended whole, whichever thread writes it. Meant for
// fault-finding: the file is opened and closed for every line.
class CAudioTraceLog
{
public:
    // now: the local time source; empty for the system clock.
    explicit CAudioTraceLog(std::function<std::time_t()> now = {});
    ~CAudioTraceLog();
    CAudioTraceLog(const CAudioTraceLog&) = delete;
    CAudioTraceLog& operator=(const CAudioTraceLog&) = delete;

    void SetOn(bool bOn) { m_bOn = bOn; }
    bool IsOn() const { return m_bOn; }
    // Empty: nowhere to write, as while the audio log is off.
    void SetPath(const std::string& path);
    std::string GetPath() const;

    // The file that a line written at that local time goes to.
    std::string FileNameFor(const std::tm& local) const;
    // Appends "<tick>\t  CAudioObject:<id> hh:mm:ss <text>" when tracing is on; a file that
    // cannot be opened loses the line.
    void Write(uintptr_t nChannelId, const std::string& text);
    // From now on the sound library's error reports become lines of this trace (channel 0)
    // instead of lines on the terminal, until another trace takes them or this one goes away.
    void TakeAudioLibraryErrors();

private:
    std::function<std::time_t()> m_now;
    std::atomic<bool> m_bOn{false};
    mutable std::mutex m_lock;
    std::string m_strPath;
};
