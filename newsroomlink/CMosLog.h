#pragma once

#include "platform/CTime.h"

#include <functional>
#include <string>

class CMyAsyncSocket;

// The daily diagnostic log of the MOS link: what was queued, sent, received and answered on
// each connection. Opened, appended to and closed for every entry; nothing reads it back.
class CMosLog
{
public:
    // "Logs Path" of the automation settings (ends with a separator) and [TraceLog]
    // "App Trace Log MOS Enabled".
    std::string m_strFolder;
    bool m_bEnabled = false;
    std::function<CTime()> Now = [] { return CTime::GetCurrentTime(); };

    // Nothing without a connection or with the switch off. Errors of the file are swallowed:
    // logging never affects the link.
    void WriteMosLog(const std::string& text, const CMyAsyncSocket* pSocket, const std::string& message) const;

    // "MOS_<year>_<month>_<day>.log" in the folder, numbers without leading zeros.
    std::string FileName(const CTime& time) const;
};
