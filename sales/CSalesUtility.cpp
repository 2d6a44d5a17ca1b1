/*
 * Gives a sales screen its small conversions of phone numbers, file names and times, and ties it
 * to the application's shared state. The constructor copies the settings and hands the prompts to
 * the four tables; the destructor closes the database connection if one was made in between.
 * Smart-dial settings stay in the application object, so a refresh through one utility shows in
 * GetSmartDialSettings of others on the same application. Clock, messages and file opening are
 * application hooks tested before use: a missing one is skipped, or for the clock replaced by the
 * system time.
 */
#include "sales/CSalesUtility.h"

#include "core/settings/CIniCache.h"
#include "sales/IRecordNewWav.h"
#include "sales/SalesApplication.h"
#include "sales/SalesDates.h"

#include <cctype>
#include <limits>
#include <fmt/printf.h>

namespace
{

constexpr const char* kSmartDialSection = "SalesSmartDial";

} // namespace

const SalesDbPrompts& CSalesUtility::GetPrompts() const
{
    return m_app.prompts;
}

// The connection is built from m_settings, which works because the header declares m_settings
// before m_dbConnection. The application is held by reference and must outlive this object.
CSalesUtility::CSalesUtility(const SalesConfig* config, SalesApplication& app)
    : m_pConfig(config), m_settings(app.settings), m_app(app),
      m_dbConnection(m_settings.strSalesDatabasePath, app.prompts)
{
    // The casts give the four different table types one common pointer type, which the braced list
    // needs.
    for (QvADO::CADO* table : {static_cast<QvADO::CADO*>(&m_contactTable), static_cast<QvADO::CADO*>(&m_profileTable),
                               static_cast<QvADO::CADO*>(&m_agencyTable), static_cast<QvADO::CADO*>(&m_pitchTable)})
        table->m_prompts = app.prompts;
}

CSalesUtility::~CSalesUtility()
{
    if (m_dbConnection.m_bConnected)
    {
        // The tables let go of the connection first, so that closing it finds nothing in use.
        for (QvADO::CADO* table : {static_cast<QvADO::CADO*>(&m_contactTable),
                                   static_cast<QvADO::CADO*>(&m_profileTable),
                                   static_cast<QvADO::CADO*>(&m_agencyTable), static_cast<QvADO::CADO*>(&m_pitchTable)})
            table->m_pConnection.reset();
        m_dbConnection.Disconnect();
    }
}

void CSalesUtility::RefreshSmartDialSettings()
{
    // Without a settings store the values held now stay in force.
    if (!m_app.pIniCache)
        return;
    CIniCache& store = *m_app.pIniCache;
    SalesSmartDialSettings& s = m_app.smartDial;
    s.nShotClockSeconds = store.GetAltInt(kSmartDialSection, "ShotClockSeconds", s.nShotClockSeconds, false);
    s.nBreakTimeMinutes = store.GetAltInt(kSmartDialSection, "BreakTimeMinutes", s.nBreakTimeMinutes, false);
    s.nAllowedBreaksPerDay = store.GetAltInt(kSmartDialSection, "AllowedBreaksPerDay", s.nAllowedBreaksPerDay, false);
    s.nLunchTimeMinutes = store.GetAltInt(kSmartDialSection, "LunchTimeMinutes", s.nLunchTimeMinutes, false);
    s.nBonusYPitchSeconds = store.GetAltInt(kSmartDialSection, "BonusYPitchSeconds", s.nBonusYPitchSeconds, false);
    s.bAllowLunch = store.GetAltBool(kSmartDialSection, "AllowLunch", s.bAllowLunch, false);
    s.bUseSmartDial = store.GetAltBool(kSmartDialSection, "UseSmartDial", s.bUseSmartDial, false);
}

std::string CSalesUtility::FormatPhoneNumber(const std::string& phone) const
{
    std::string s;
    // Other characters, such as brackets or dots, are kept and count towards the lengths tested
    // below.
    for (char c : phone)
        if (c != '-' && c != ' ')
            s += c;
    if (s.size() == 10)
        return fmt::sprintf("%-3s-%-3s-%-4s", s.substr(0, 3), s.substr(3, 3), s.substr(6, 4));
    if (s.size() == 7)
        return fmt::sprintf("%-3s-%-3s-%-4s", m_settings.strDefaultAreaCode, s.substr(0, 3), s.substr(3, 4));
    // "555 123 4567 89" strips to 12 characters and becomes "555-123-4567 x89".
    if (s.size() > 10)
        return fmt::sprintf("%-3s-%-3s-%-4s x%-s", s.substr(0, 3), s.substr(3, 3), s.substr(6, 4), s.substr(10));
    return s;
}

std::string CSalesUtility::GetDialDigits(const std::string& phone)
{
    if (phone.size() < 7)
        return phone;
    // "1-555-123-4567" gives "5551234567", while "15551234567" keeps its 1 because no hyphen
    // follows it.
    const size_t start = phone.compare(0, 2, "1-") == 0 ? 2 : 0;
    std::string digits;
    // The limit counts digits kept, not characters read, so separators use none of the 14.
    for (size_t i = start; i < phone.size() && digits.size() < 14; ++i)
        if (std::isdigit(static_cast<unsigned char>(phone[i])))
            digits += phone[i];
    return digits;
}

void CSalesUtility::MakeFileNameSafe(std::string& text)
{
    for (char& c : text)
    {
        if (c == '/' || c == '"' || c == '\\' || c == ',' || c == ':')
            c = '-';
        else if (c == ' ')
            c = '_';
    }
}

int32_t CSalesUtility::ToTimeT(const COleDateTime& dateTime)
{
    if (!dateTime.IsValid())
        return 0;
    std::tm local{};
    // std::tm counts years from 1900 and months from 0: March 2024 is stored as 124 and 2.
    local.tm_year = dateTime.GetYear() - 1900;
    local.tm_mon = dateTime.GetMonth() - 1;
    local.tm_mday = dateTime.GetDay();
    local.tm_hour = dateTime.GetHour();
    local.tm_min = dateTime.GetMinute();
    local.tm_sec = dateTime.GetSecond();
    local.tm_isdst = -1; // the system decides
    const std::time_t t = std::mktime(&local);
    // Covers the -1 of a failed mktime, times up to the start of 1970 and times past the 32-bit
    // limit in January 2038.
    if (t <= 0 || t > std::numeric_limits<int32_t>::max())
        return 0;
    return static_cast<int32_t>(t);
}

const SalesSmartDialSettings& CSalesUtility::GetSmartDialSettings() const
{
    return m_app.smartDial;
}

std::time_t CSalesUtility::Now() const
{
    return m_app.now ? m_app.now() : std::time(nullptr);
}

void CSalesUtility::RecordAccountAudio(const std::string& accountName)
{
    if (!m_app.pRecordNewWav)
        return;
    // "Acme, Inc" on March 5, 2024 at 14:07 gives "Acme-_Inc-03-05-24-14-07" once made safe. The
    // whole name is cleaned because account names may hold path separators.
    std::string name = fmt::sprintf("%s-%s", accountName, LocalTimeText(Now(), "%m-%d-%y-%H-%M"));
    MakeFileNameSafe(name);
    std::string folder;
    std::string created;
    // Any result but 1 leaves the remembered folder unchanged and opens nothing.
    if (m_app.pRecordNewWav->Run(m_app.strAudioNoteFolder, 1, 1, name, folder, created) != 1)
        return;
    m_app.strAudioNoteFolder = folder;
    if (m_app.prepareAudioEditor)
        m_app.prepareAudioEditor();
    if (m_app.openFile)
        m_app.openFile(created);
}

void CSalesUtility::ShowMessage(const std::string& text) const
{
    if (m_app.showMessage)
        m_app.showMessage(text);
}
