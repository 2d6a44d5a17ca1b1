// The sales window and the choice of the sales folders it works on.
#include "shell/app/CQVApp.h"

#include "shell/frame/CMultiDocTemplate.h"
#include "core/PathText.h"

#include <fmt/printf.h>

namespace
{

// Counts the standard path too: with it in the list, numbers 1 to 99 can follow; without it, 1 to
// 100.
constexpr size_t kMaxSalesPaths = 100;
constexpr const char* kSalesPathsSection = "Sales Paths";

struct SALES_PATH_ENTRY
{
    std::string strAlias;
    std::string strDataPath;
    int nNumber; // its number in [Sales Paths]; 0 for the standard path
};

// A numbered folder key: empty or a lone separator means the fallback.
std::string SalesFolder(const std::string& value, const std::string& fallback)
{
    return value.empty() || value == "\\" || value == "/" ? fallback : AppendBackslash(value);
}

} // namespace

// Folders are chosen only while no sales document is open, so an open sales window is activated
// with the folders it already works on. When the choice fails, nothing is opened.
void CQVAppPrograms::OnSales()
{
    CQVApp& app = App();
    if (!BeginProgramCommand(app.m_bAllowSales, ProgramScreen::Zero) || !m_pSalesTemplate)
        return;
    if (m_pSalesTemplate->GetDocumentCount() == 0 && !ChooseSalesPath())
        return;
    OpenOrActivateSingle(m_pSalesTemplate, 0);
}

bool CQVAppPrograms::ChooseSalesPath()
{
    CQVApp& app = App();
    CIniCache& store = app.m_iniCache;
    std::vector<SALES_PATH_ENTRY> entries;
    // The standard path is the one the user's settings give, whatever was chosen since.
    const std::string standard = AppendBackslash(
        store.GetString("Sales", "SalesAlternateDataPath", app.m_stationConfig.szPublicSalesFolder, false));
    // A standard path with nothing left once its trailing separator is gone is not offered, so the
    // list may start with a numbered entry.
    if (!RemoveTrailingBackslash(standard).empty())
        entries.push_back({"Standard Sales Path", standard, 0});
    for (int n = 1; entries.size() < kMaxSalesPaths; ++n)
    {
        auto read = [&](const char* key) {
            return store.GetString(kSalesPathsSection, fmt::sprintf(key, n), "", true);
        };
        const std::string alias = read("%dAlias");
        const std::string data = read("%dDataPath");
        // The results are dropped here; the chosen entry's folders are read again below, with
        // their fallbacks.
        for (const char* key : {"%dConfigPath", "%dIniPath", "%dDocsRootPath", "%dStatsPath", "%dEventStatsPath"})
            read(key);
        // The first number without an alias or data path ends the list: with 1, 2 and 4 given, 4
        // is not offered.
        if (alias.empty() || data.empty())
            break;
        entries.push_back({alias, AppendBackslash(data), n});
    }
    if (entries.empty())
        return false;

    size_t nChoice = 0;
    // A single entry is taken without asking.
    if (entries.size() > 1)
    {
        std::vector<std::string> aliases;
        for (const SALES_PATH_ENTRY& entry : entries)
            aliases.push_back(entry.strAlias);
        const int nChosen = app.m_shellHooks.SelectFromList("Select Sales Path",
                                                            "Select the Sales path that you wish to use", aliases);
        // Returning here leaves the application's folders as they were, because the first of them
        // is assigned further down.
        if (nChosen < 0 || nChosen >= static_cast<int>(entries.size()))
            return false;
        nChoice = static_cast<size_t>(nChosen);
    }

    const SALES_PATH_ENTRY& chosen = entries[nChoice];
    const std::string& data = chosen.strDataPath;
    app.m_strSalesDataPath = data;
    // Number 0 reads the "Sales" section, with folders under the data path as defaults: data
    // "D:/Sales/" gives "D:/Sales/stats/" for the statistics.
    if (chosen.nNumber == 0)
    {
        auto folder = [&](const char* key, const std::string& fallback) {
            return AppendBackslash(store.GetString("Sales", key, fallback, false));
        };
        app.m_strSalesConfigPath = folder("SalesAlternateConfigPath", data);
        app.m_strSalesIniPath = folder("SalesAlternateINIPath", data);
        app.m_strSalesDocsRootPath = folder("SalesAlternateDocsRootPath", data + "docs/");
        app.m_strSalesStatsPath = folder("SalesAlternateStatsPath", data + "stats/");
        app.m_strSalesEventStatsPath = folder("SalesAlternateEventStatsPath", data + "EventStats/");
        return true;
    }
    // Keys are built from the entry's own number, not its list position: behind the standard path
    // position 1 is number 1, but without that path position 0 is.
    auto numbered = [&](const char* key, const std::string& fallback) {
        return SalesFolder(store.GetString(kSalesPathsSection, fmt::sprintf(key, chosen.nNumber), "", false), fallback);
    };
    app.m_strSalesConfigPath = numbered("%dConfigPath", data);
    app.m_strSalesIniPath = numbered("%dIniPath", data);
    app.m_strSalesDocsRootPath = numbered("%dDocsRootPath", data + "docs/");
    app.m_strSalesStatsPath = numbered("%dStatsPath", data + "stats/");
    app.m_strSalesEventStatsPath = numbered("%dEventStatsPath", data + "EventStats/");
    return true;
}
