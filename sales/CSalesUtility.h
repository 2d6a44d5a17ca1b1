#pragma once

#include "platform/COleDateTime.h"
#include "sales/SalesSettings.h"

#include <cstdint>
#include <ctime>
#include <string>

class SalesConfig;
struct SalesApplication;

// The smart dialing of the current caller, kept by the call-entry screen and the sales window.
struct SalesSmartDialState
{
    int32_t nSmartDialOn = 0;
    int32_t nPenaltiesDay = 0;
    int32_t nPenaltiesWeek = 0;
    int32_t nPenaltiesMonth = 0;
    int32_t nPenaltiesYear = 0;
    int32_t nBreaksToday = 0;
    int32_t nLunchTaken = 0; // 1 taken, 0 not
    COleDateTime shotClockLeft;
    std::string strText1;
    std::string strText2;
};

// The sales module's toolbox: each sales screen builds one for its lifetime on the store's
// configuration and calls on it for the caller statistics, backups, old calls, the outside links,
// the copy into the sales database, audio notes and the small operations below.
class CSalesUtility
{
public:
    CSalesUtility(const SalesConfig* config, SalesApplication& app);
    CSalesUtility(const CSalesUtility&) = delete;
    CSalesUtility& operator=(const CSalesUtility&) = delete;
    virtual ~CSalesUtility();

    // Re-reads the smart-dial settings from the settings store's second file, each with the
    // value held now as its default; a missing key is not created.
    void RefreshSmartDialSettings();
    // "555 123 4567" -> "555-123-4567"; seven characters get the default area code; more than
    // ten an extension " x..."; any other length stays as stripped of blanks and hyphens.
    std::string FormatPhoneNumber(const std::string& phone) const;
    // The digits to dial: at most 14, a leading "1-" dropped; texts shorter than 7 come back as
    // they are.
    static std::string GetDialDigits(const std::string& phone);
    // "/", '"', "\", ",", ":" become "-" and blanks "_".
    static void MakeFileNameSafe(std::string& text);
    // The local date-time as seconds since 1970; 0 when it is not valid or cannot be converted.
    static int32_t ToTimeT(const COleDateTime& dateTime);

    // Records a spoken note for the account: the new-recording dialog proposes a file named after
    // the account and the time; on OK the folder is remembered for the run and the new file opened.
    void RecordAccountAudio(const std::string& accountName);

    SalesSmartDialState& GetSmartDialState() { return m_smartDial; }
    const SalesSettings& GetSettings() const { return m_settings; }
    const SalesConfig* GetConfig() const { return m_pConfig; }

    // The lunch, break and penalty figures belong to the caller at this workstation: work for
    // another caller runs inside one of these, which puts them back when it ends.
    class OtherCallerScope
    {
    public:
        explicit OtherCallerScope(CSalesUtility& utility) : m_utility(utility), m_saved(utility.m_smartDial) {}
        OtherCallerScope(const OtherCallerScope&) = delete;
        OtherCallerScope& operator=(const OtherCallerScope&) = delete;
        ~OtherCallerScope() { m_utility.m_smartDial = m_saved; }

    private:
        CSalesUtility& m_utility;
        SalesSmartDialState m_saved;
    };

private:
    std::time_t Now() const;

    SalesSmartDialState m_smartDial;
    const SalesConfig* m_pConfig;
    SalesSettings m_settings;
    SalesApplication& m_app;
    // The sales database's four tables and its connection join here; the connection is
    // disconnected on destruction when it was connected.
};
