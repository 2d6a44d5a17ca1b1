#include "shell/app/CQVApp.h"

#include "shell/services/SafeNames.h"
#include "core/CFileString.h"

#include <ctime>

namespace
{

// "In Use Warning Bypassed: 03/07/24 14:05:09" and the line end.
std::string BypassLine(const CTime& now)
{
    const std::tm local = now.Local();
    char stamp[32] = {};
    std::strftime(stamp, sizeof stamp, "%m/%d/%y %H:%M:%S", &local);
    return std::string("In Use Warning Bypassed: ") + stamp + "\n";
}

} // namespace

void CQVAppShellData::LogInUseBypass()
{
    CQVApp& app = App();
    CFileString log;
    // The name becomes part of the file name: one that could reach another folder is refused.
    const bool bOpen = IsSafePathName(app.m_strUserName) &&
                       log.Open(std::string(app.m_stationConfig.szHomeFolder) + "$inuse." + app.m_strUserName + ".log",
                                CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
    if (!bOpen)
    {
        app.m_uiHooks.MessageBox("Warning: Could not open/create $inuse log file.");
        return;
    }
    log.SeekToEnd();
    log.WriteString(BypassLine(app.m_clock.Now()));
    log.Close();
}
