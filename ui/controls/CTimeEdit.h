#pragma once

#include "platform/CTime.h"
#include "ui/controls/CMaskEdit.h"
#include "platform/COleDateTime.h"

#include <string>

// A time edit: hours and minutes, seconds, and hundredths, milliseconds or frames, chosen by a
// time format code (see FindTimeFormat).
class CTimeEdit : public CMaskEdit
{
    Q_OBJECT

public:
    explicit CTimeEdit(QWidget* pParent = nullptr);

    // Numbers are shown as given, hours not reduced to a day. An unknown code shows "Corrupt
    // Time Format Specified!", keeps the pattern and shows the text the edit had.
    void SetTime(int nHours, int nMinutes, int nSeconds, int nFraction, int nCode);
    void SetTimeMs(int nMs, int nCode);
    // Codes 5 and 7 show the time of day; an invalid, null or zero value shows an empty edit,
    // or "00:00:00" with code 7 when bZeroAsText is set.
    void SetTime(const COleDateTime& value, int nCode, bool bZeroAsText);
    void SetTime(const CTime& value, int nCode, bool bZeroAsText);
    // The window text only.
    void SetText(const std::string& text);

    // The text parsed as a time (lying on the base day), invalid when it does not parse.
    COleDateTime GetTime() const;
    // 1 January 2000 at the time shown; 00:00:00 of that day when the text does not parse.
    CTime GetTimeOfDay() const;
    int GetHours() const;
    int GetMinutes() const;
    int GetSeconds() const;
    int GetFrames() const;
    int GetTimeMs() const;

private:
    // False after the "Corrupt Time Format Specified!" message.
    bool SetPattern(int nCode);
};
