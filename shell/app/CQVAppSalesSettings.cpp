// Station-wide sales settings: System.ini gives the base values, the sales folder's Sales.ini may
// override them. Every key is read with a marker default that tells "not given".
#include "shell/app/CQVApp.h"

#include "shell/app/AppStrings.h"
#include "shell/startup/UserSettingsKeys.h"

#include <fmt/printf.h>

#include <algorithm>

static_assert(kCustomPitches == kSalesCustomPitches, "the sales screens take every custom pitch type");

namespace
{

bool IsTrueText(const std::string& text)
{
    return EqualsNoCase(text, "TRUE") || EqualsNoCase(text, "yes");
}

// One file's pass: the base pass sets every field, the overlay pass only those it gives.
class CSalesSettingsPass
{
public:
    CSalesSettingsPass(CIniCache& store, const std::string& file, int nPass)
        : m_store(store), m_nFile(store.GetFileIndex(file)), m_bBase(nPass == 0)
    {
    }

    bool IsBase() const { return m_bBase; }

    std::string Text(const char* section, const std::string& key, const char* marker) const
    {
        return m_store.GetStringByFileIndex(m_nFile, section, key, marker, false);
    }

    // Base: the value, or the base value when not given. Overlay: the value when given.
    void Int(const char* section, const char* key, int32_t marker, int32_t base, int32_t& field) const
    {
        const int32_t value = m_store.GetIntByFileIndex(m_nFile, section, key, marker, false);
        if (value != marker)
            field = value;
        else if (m_bBase)
            field = base;
    }

    // Base: the text, the marker included. Overlay: the text when given. True when it was set.
    bool String(const char* section, const char* key, const char* marker, std::string& field) const
    {
        std::string value = Text(section, key, marker);
        if (!m_bBase && value == marker)
            return false;
        field = std::move(value);
        return true;
    }

    // Base: the text's meaning, and markerMeans when not given. Overlay: the meaning when given.
    template <typename Meaning>
    void Flag(const char* section, const char* key, const char* marker, bool markerMeans, Meaning meaning,
              bool& field) const
    {
        const std::string value = Text(section, key, marker);
        if (value != marker)
            field = meaning(value);
        else if (m_bBase)
            field = markerMeans;
    }

private:
    CIniCache& m_store;
    int m_nFile;
    bool m_bBase;
};

// A configured location names the database file itself. Settled only when a pass sets the text,
// so that the overlay pass leaves the appended file name as it is.
// The location keeps the case it was given; only the switch "none" is read in any case.
void SettleMasterDatabase(std::string& location, bool& bConfigured)
{
    bConfigured = LowerCase(location) != "none";
    if (!bConfigured)
        location = "none";
    if (!bConfigured || LowerCase(location).find(".mdb") != std::string::npos)
        return;
    const bool bFolder = !location.empty() && (location.back() == '/' || location.back() == '\\');
    location += bFolder ? "SalesData.mdb" : "/SalesData.mdb";
}

} // namespace

void CQVApp::ReadSalesSettings(const std::string& file, int nPass)
{
    const CSalesSettingsPass pass(m_iniCache, file, nPass);
    pass.Int("Sales", "SurePercent", -1, 70, m_nSurePercent);
    pass.Int("Sales", "ExpectedPercent", -1, 50, m_nExpectedPercent);
    pass.Int("Sales", "HopePercent", -1, 20, m_nHopePercent);
    pass.Int("Sales", "PitchAmountMultiplier", -1, 1, m_nPitchAmountMultiplier);
    // Amounts are divided by it when stored and multiplied when shown or counted: a multiplier the
    // setting got wrong (0 or below) counts as 1 here, so that every reader agrees.
    if (m_nPitchAmountMultiplier <= 0)
        m_nPitchAmountMultiplier = 1;
    pass.Flag("Sales", "SalesReqireAmountOnQualifiedCalls", "BLANK", false, IsTrueText,
              m_bSalesRequireAmountOnQualifiedCalls);
    if (pass.String("SalesDatabase", "Masterdb-location", "NONE", m_strMasterDbLocation))
        SettleMasterDatabase(m_strMasterDbLocation, m_bSalesDatabase);

    // The backup default lies in the station's sales folder, not an alternate one.
    const std::string backup = pass.Text("Sales", "SalesBackupPath", "NONE");
    if (backup != "NONE")
        m_strSalesBackupPath = backup;
    else if (pass.IsBase())
        m_strSalesBackupPath = fmt::sprintf("%sBACKUP/", m_stationConfig.szPublicSalesFolder);
    pass.Int("Sales", "BackupDelThreshold", -1, 15, m_nBackupDelThreshold);
    pass.String("Sales", "ContractPath", "_NONE", m_strContractPath);
    const std::string caption = pass.Text("Sales", "UserDefinedField1", "_NONE");
    if (caption != "_NONE")
        m_strUserDefinedField1 = caption;
    else if (pass.IsBase())
        m_strUserDefinedField1 = "Business Code";

    for (int i = 0; i < kCustomPitches; ++i)
    {
        std::string& pitch = m_strCustomPitches[i];
        pass.String("sales", fmt::sprintf("CustomPitch%d", i + 1).c_str(), " BLANK", pitch);
        m_chCustomPitchKeys[i] = pitch.empty() ? '\0' : pitch[0];
    }

    std::string areaCode = m_strDefaultAreaCode;
    pass.String("Sales", "DefaultAreaCode", "000", areaCode);
    m_strDefaultAreaCode = LeftChars(areaCode, kDefaultAreaCodeLength);
    // "production" turns the contract button on; nothing turns it off.
    if (EqualsNoCase(pass.Text("Sales", "ContractBtnMode", "_production"), "production"))
        m_bContractBtnProduction = true;
    pass.Flag("Sales", "ProductionSendTXT2BRW", "_FALSE", false, IsTrueText, m_bProductionSendTxt2Brw);
    auto isCategory = [](const std::string& text) { return EqualsNoCase(text, "Category"); };
    pass.Flag("Sales", "TownCategoryMode", "_Town", false, isCategory, m_bTownCategoryMode);
    for (int i = 0; i < 3; ++i)
        pass.String("Sales", fmt::sprintf("SalesLogo%d", i + 1).c_str(), "NO LOGO DEFINED", m_strSalesLogos[i]);
    pass.String("Sales", "FaxSendProgram", "sendfax", m_strFaxSendProgram);
    pass.String("Sales", "FaxStatusProgram", "faxstat", m_strFaxStatusProgram);
    pass.String("Sales", "FaxOffPeakTime", "22:00", m_strFaxOffPeakTime);

    pass.Flag("Sales", "UseDialerPrefix7DigitDialing", "_TRUE", true, IsTrueText, m_bUseDialerPrefix7Digit);
    pass.Flag("Sales", "UseDialerPrefix1+7DigitDialing", "_TRUE", true, IsTrueText, m_bUseDialerPrefix1Plus7Digit);
    pass.Flag("Sales", "UseDialerPrefix10DigitDialing", "_TRUE", true, IsTrueText, m_bUseDialerPrefix10Digit);
    pass.Flag("Sales", "UseDialerPrefix10+1DigitDialing", "_TRUE", true, IsTrueText, m_bUseDialerPrefix10Plus1Digit);

    // The smart-dial markers are the base values themselves. The program keeps these settings in
    // one place, the sales screens' share, which the sales utility re-reads.
    SalesSmartDialSettings& dial = m_salesApp.smartDial;
    pass.Int("SalesSmartDial", "ShotClockSeconds", 60, 60, dial.nShotClockSeconds);
    pass.Int("SalesSmartDial", "BreakTimeMinutes", 10, 10, dial.nBreakTimeMinutes);
    pass.Int("SalesSmartDial", "AllowedBreaksPerDay", 3, 3, dial.nAllowedBreaksPerDay);
    pass.Int("SalesSmartDial", "LunchTimeMinutes", 30, 30, dial.nLunchTimeMinutes);
    pass.Int("SalesSmartDial", "BonusYPitchSeconds", 240, 240, dial.nBonusYPitchSeconds);
    pass.Flag("SalesSmartDial", "AllowLunch", "_TRUE", true, IsTrueText, dial.bAllowLunch);
    pass.Flag("SalesSmartDial", "UseSmartDial", "_FALSE", false, IsTrueText, dial.bUseSmartDial);
}

void CQVApp::LoadSalesSettings()
{
    const std::string home = m_stationConfig.szHomeFolder;
    const std::string salesFolder = m_bSalesUseAlternatePath ? m_strSalesIniPath : m_stationConfig.szPublicSalesFolder;
    ReadSalesSettings(home + "System/System.ini", 0);
    ReadSalesSettings(fmt::sprintf("%sSales.ini", salesFolder), 1);
    FillSalesApplication();
}

void CQVApp::FillSalesApplication()
{
    SalesSettings& s = m_salesApp.settings;
    s.nPitchAmountMultiplier = m_nPitchAmountMultiplier;
    s.bCategoryMode = m_bTownCategoryMode;
    std::copy(m_strCustomPitches.begin(), m_strCustomPitches.end(), s.strCustomPitches.begin());
    s.nSurePercent = m_nSurePercent;
    s.nExpectedPercent = m_nExpectedPercent;
    s.nHopePercent = m_nHopePercent;
    s.strDefaultAreaCode = m_strDefaultAreaCode;
    s.bViewDNCAccounts = m_bViewDNCAccounts;
    s.bViewBadTelephoneNumbers = m_bViewBadTelephoneNumbers;
    s.bViewProtectedAccounts = m_bViewProtectedAccounts;
    s.bAllowOnlyCurrentRepSel = m_bAllowOnlyCurrentRepSel;
    s.bAEMode = m_bAEMode;
    s.bAmountRequiredOnQualifiedCalls = !m_bSalesRequireAmountOnQualifiedCalls;
    s.strSalesDataFolder = m_strSalesDataPath;
    s.strStatsFolder = m_strSalesStatsPath;
    s.strEventStatsFolder = m_strSalesEventStatsPath;
    s.strBackupFolder = m_strSalesBackupPath;
    s.nBackupDelThreshold = m_nBackupDelThreshold;
    s.strUserSettingsFile = m_strUserIni;
    // The sales database is the SQLite file beside where the settings place the station's
    // original database file.
    s.strSalesDatabasePath.clear();
    if (m_bSalesDatabase)
    {
        const size_t folderEnd = m_strMasterDbLocation.find_last_of("/\\");
        const std::string folder = folderEnd == std::string::npos ? std::string() : m_strMasterDbLocation.substr(0, folderEnd + 1);
        s.strSalesDatabasePath = folder + "SalesData.sqlite";
    }
    // The user's address book and calendar; the password is never written to a log.
    s.strAddressBookUrl = m_iniCache.GetString("Sales Contacts", "Address Book URL", "", false);
    s.strCalendarUrl = m_iniCache.GetString("Sales Contacts", "Calendar URL", "", false);
    s.strContactsUser = m_iniCache.GetString("Sales Contacts", "User", "", false);
    s.strContactsPassword = m_iniCache.GetString("Sales Contacts", "Password", "", false);
    m_salesApp.strVersionText = kVersionText;
    s.bAllowSalesEditEvents = m_bAllowSalesEditEvents;
    s.strAutoDialer = m_strAutoDialer;
    s.strAutoDialerPrefix = m_strAutoDialerPrefix;
    s.strAutoDialerSuffix = m_strAutoDialerSuffix;
    s.bDialerSuffix10Digit = m_bUseDialerPrefix10Digit;
    s.bDialerSuffix7Digit = m_bUseDialerPrefix7Digit;
    s.bDialerSuffix1Plus7Digit = m_bUseDialerPrefix1Plus7Digit;
    s.bDialerSuffix10Plus1Digit = m_bUseDialerPrefix10Plus1Digit;
}
