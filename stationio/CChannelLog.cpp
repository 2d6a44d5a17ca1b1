// The channel log: one file a day under the logs folder, and the trace log.
#include "stationio/CChannel.h"

#include "core/FileMaintenance.h"
#include "platform/PathMap.h"
#include "stationio/IChannelOwner.h"

#include <fmt/printf.h>

#include <filesystem>

void CChannel::WriteLog(const std::string& text)
{
    const CTime now = m_owner.GetCurrentTime();
    const std::string line = fmt::sprintf("%02d/%02d/%04d %02d:%02d:%02d %d %s\n", now.GetMonth(), now.GetDay(),
                                          now.GetYear(), now.GetHour(), now.GetMinute(), now.GetSecond(), Tick(), text);
    if (m_settings.bChannelLogEnable)
    {
        const std::string path = m_settings.strLogsPath + fmt::sprintf("Channel\\%04d/%02d/%02d_ChannelLog.log",
                                                                       now.GetYear(), now.GetMonth(), now.GetDay());
        // The year and month folders are made as the days come.
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(ResolvePath(path)).parent_path(), ignored);
        AppendTimestampedLine(true, path, line, false, m_settings.nChannelLogMaxFileSize);
    }
    if (m_settings.bChannelLogInTechLog)
        Trace(line);
}
