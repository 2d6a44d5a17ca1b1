/*
 * Builds each log entry in memory, converts its line ends and appends it to the file of its day.
 * The clock is read once per entry, so the stamp in the text and the day in the file name agree
 * even around midnight.
 */
#include "newsroomlink/CMosLog.h"

#include "stationio/CMyAsyncSocket.h"

#include <fmt/printf.h>

#include <cstdio>

namespace
{

// The log is a text-mode file of the original platform: every line feed is stored as CR LF.
std::string WithCrLf(const std::string& text)
{
    std::string out;
    // The extra sixteenth is room for the added CRs; text with more line feeds just makes the
    // string grow.
    out.reserve(text.size() + text.size() / 16);
    for (char c : text)
    {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

} // namespace

std::string CMosLog::FileName(const CTime& time) const
{
    return fmt::sprintf("%sMOS_%d_%d_%d.log", m_strFolder, time.GetYear(), time.GetMonth(), time.GetDay());
}

void CMosLog::WriteMosLog(const std::string& text, const CMyAsyncSocket* pSocket, const std::string& message) const
{
    if (!pSocket || !m_bEnabled)
        return;
    const CTime now = Now();
    const std::string entry =
        fmt::sprintf("*********************************\n    %02d:%02d:%02d %s %s\n", now.GetHour(), now.GetMinute(),
                     now.GetSecond(), pSocket->m_strLogLabel, text) +
        message + "\n";
    const std::string path = FileName(now);
    // Binary mode, because WithCrLf has already added the CRs and a text-mode stream on Windows
    // would add them again.
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (!file)
        file = std::fopen(path.c_str(), "ab");
    if (!file)
        return;
    const std::string bytes = WithCrLf(entry);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fflush(file);
    std::fclose(file);
}
