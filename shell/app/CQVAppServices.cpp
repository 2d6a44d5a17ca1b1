/*
 * Opens help pages and keeps temporary folders, which get emptied, away from the folders the
 * station depends on. The folder checks bring both sides to one comparable text form and test
 * whether one is the beginning of the other. The constructor gives the application object a
 * callback for the station's folder list, and the temporary-folder test later draws on that same
 * callback. Settings, paths and file access come from the application object, reached by a
 * downcast.
 */
#include "shell/app/CQVAppServices.h"

#include "shell/app/AppStrings.h"
#include "shell/dialogs/CHelpChoiceDlg.h"
#include "shell/app/CQVApp.h"
#include "shell/startup/UserSettingsKeys.h"
#include "core/PathText.h"
#include "platform/PathMap.h"

#include <fmt/printf.h>

#include <algorithm>
#include <filesystem>

namespace
{

// "13" of "Version 13.014I": between the first blank and the first point.
std::string VersionNumber(const std::string& versionText)
{
    // In "Version 13.014I" the blank is at 7 and the point at 10, so 10 - 7 - 1 = 2 characters are
    // taken. Without a point the rest of the text is taken, and without a blank the result is
    // empty.
    const size_t blank = versionText.find(' ');
    if (blank == std::string::npos)
        return std::string();
    const size_t point = versionText.find('.', blank + 1);
    return versionText.substr(blank + 1, point == std::string::npos ? std::string::npos : point - blank - 1);
}

// The form in which two folders are compared: drive letters mapped, '/' only, no "." or ".."
// steps, a trailing separator, letters in one case.
std::string ComparableFolder(const std::string& folder)
{
    std::string form = std::filesystem::path(MapPath(AppendBackslash(folder))).lexically_normal().string();
    // Normalising can drop the closing separator ("a/../" becomes "."), so it is put back.
    form = AppendBackslash(form);
    std::transform(form.begin(), form.end(), form.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return form;
}

// The folder is the protected one or one of the folders above it.
bool IsAtOrAbove(const std::string& folder, const std::string& protectedFolder)
{
    const std::string above = ComparableFolder(folder);
    const std::string below = ComparableFolder(protectedFolder);
    // The closing separators make this a match of whole folder names: "/qv/" is found at the start
    // of "/qv/users/" but not of "/qv2/".
    return below.compare(0, above.size(), above) == 0;
}

} // namespace

CQVAppServices::CQVAppServices()
{
    m_shellHooks = CShellHooks::Default();
    // The file layer's folder lists (and the temporary-folder check of the settings loader)
    // take the station's folders from here.
    CQVApp& app = App();
    // Only stored here and called later; the member assigned must already be constructed when this
    // base's constructor runs.
    app.m_customFolderSource = [&app](bool bIngest) { return app.GetFolderList(bIngest); };
}

CQVApp& CQVAppServices::App()
{
    return static_cast<CQVApp&>(*this);
}

void CQVAppServices::ShowHelpTopic(const std::string& topic)
{
    CQVApp& app = App();
    const std::string version = VersionNumber(kVersionText);
    const std::string localPage =
        fmt::sprintf("%ssystem/help/qv32/Version_%s/%s.htm", app.m_stationConfig.szHomeFolder, version, topic);
    // The site that serves the help pages online, if the station has one ("https://help.example").
    std::string site = app.m_iniCache.GetSystemString(kHelpSection, kOnlineHelpKey, "", false);
    // The format below adds its own '/', and a site of nothing but slashes ends up empty, which
    // counts as no site.
    while (!site.empty() && site.back() == '/')
        site.pop_back();
    const std::string webPage = fmt::sprintf("%s/help/qv32/Version_%s/%s.htm", site, version, topic);

    CHelpChoiceDlg dialog(app.m_pMainWnd);
    dialog.m_bOnlineHelpAvailable = !site.empty();
    dialog.m_bLocalHelpAvailable = app.m_fileAccess.FileExists(localPage);
    dialog.m_strLocalHelpText = dialog.m_bLocalHelpAvailable ? localPage : localPage + " IS MISSING";
    m_shellHooks.RunModal(dialog);
    if (dialog.m_nChoice == CHelpChoiceDlg::kChoiceLocal)
        m_shellHooks.ShellOpen(localPage, {});
    else if (dialog.m_nChoice == CHelpChoiceDlg::kChoiceOnline && dialog.m_bOnlineHelpAvailable)
        m_shellHooks.ShellOpen(webPage, {});
}

bool CQVAppServices::GetLocalTempCopy(std::string& cacheFolder)
{
    std::string safeFolder;
    if (!IsUnsafeTempPath(cacheFolder, &safeFolder))
        return false;
    cacheFolder = safeFolder;
    return true;
}

void CQVAppServices::CreateDirectoryPrefixes(const std::string& path)
{
    CQVApp& app = App();
    // Parents come first: "C:/Tarn/Temp/a.wav" gives "C:", "C:/Tarn" and "C:/Tarn/Temp"; the part
    // after the last separator is not created.
    for (size_t separator = path.find_first_of("/\\"); separator != std::string::npos;
         separator = path.find_first_of("/\\", separator + 1))
    {
        // A leading separator would give an empty name.
        if (separator > 0)
            app.m_fileAccess.CreateDirectory(path.substr(0, separator));
    }
}

bool CQVAppServices::IsUnsafeTempPath(const std::string& folder, std::string* pSafeFolder)
{
    CQVApp& app = App();
    std::vector<std::string> stationFolders;
    if (app.m_customFolderSource)
        for (const FOLDER_ALIAS& custom : app.m_customFolderSource(false))
            stationFolders.push_back(MapPath(custom.strPath));

    // For these folders only being at or above them counts; a folder below the home folder passes
    // this part.
    const std::string protectedFolders[] = {app.m_stationConfig.szHomeFolder, app.m_stationConfig.szUserFolder,
                                            app.m_strLogsPath, app.m_strSysdatPath};
    bool bUnsafe = IsSharedTempFolder(MapPath(AppendBackslash(folder)), stationFolders) ||
                   std::any_of(std::begin(protectedFolders), std::end(protectedFolders),
                               [&folder](const std::string& p) { return !p.empty() && IsAtOrAbove(folder, p); });
    // The root lies above everything.
    bUnsafe = bUnsafe || ComparableFolder(folder) == "/";
    // Without pSafeFolder the method only answers and creates nothing.
    if (bUnsafe && pSafeFolder)
    {
        *pSafeFolder = fmt::sprintf("C:/Tarn/Temp/%s/", app.m_strUserName);
        app.m_fileAccess.CreateDirectoryPath(*pSafeFolder);
    }
    return bUnsafe;
}
