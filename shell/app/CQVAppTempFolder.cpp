// The application's copy settings, the clean-up of the audio temporary folder, the outside wave
// editor's folder groups and the current screen of the split-screen layout.
#include "shell/app/CQVAppHelpers.h"

#include "shell/app/CQVApp.h"
#include "shell/frame/CPersisIniMDIChildWnd.h"
#include "shell/services/SafeNames.h"
#include "core/PathText.h"
#include "platform/PathMap.h"

#include <fmt/printf.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace
{
// The copy windows' source of settings, naming the application it reads.
struct AppCopySettings
{
    CQVApp* pApp;
    COPY_FILES_SETTINGS operator()() const { return pApp->ProgramCopySettings(); }
};
} // namespace

void CQVApp::ProvideCopySettings()
{
    ProgramCopySettingsSource() = AppCopySettings{this};
}

// The source outlives any one application: a copy started after this one is gone gets the
// defaults, never this application's freed settings.
void CQVApp::WithdrawCopySettings()
{
    const auto* pSource = ProgramCopySettingsSource().target<AppCopySettings>();
    if (pSource && pSource->pApp == this)
        ProgramCopySettingsSource() = nullptr;
}

COPY_FILES_SETTINGS CQVApp::ProgramCopySettings()
{
    COPY_FILES_SETTINGS settings;
    settings.strUserFolder = m_stationConfig.szUserFolder;
    settings.nTempAudioThreshold = m_nTempAudioThreshold;
    settings.nMaxTempAudioFiles = m_nMaxTempAudioFiles;
    // Lowered in memory for the rest of the run; the user's settings file keeps its own value.
    settings.SetMaxTempAudioFiles = [this](int nMaxTempAudioFiles) { m_nMaxTempAudioFiles = nMaxTempAudioFiles; };
    return settings;
}

int CQVAppHelpers::UpdateCurrentScreen()
{
    CQVApp& app = App();
    if (!app.m_bSplitScreenMode)
        return 0;
    CPersisIniMDIChildWnd* pFrame = app.m_docManager.GetActiveFrame();
    if (!pFrame)
        return 0;
    app.m_nCurrentScreen = pFrame->GetScreen();
    CPersisIniMDIChildWnd::SetDefaultScreen(app.m_nCurrentScreen);
    return app.m_nCurrentScreen;
}

void CQVAppHelpers::SetEditorDirectoryGroups()
{
    CQVApp& app = App();
    const char* windowsFolder = std::getenv("windir");
    const std::string file = AppendBackslash(windowsFolder ? windowsFolder : "") + "COOL.INI";
    if (!app.m_fileAccess.FileExists(file))
        return;
    const std::string recordFolder = RemoveTrailingBackslash(app.m_strLastRecordFolder);
    for (const char* section : {"DirGroup -32764", "DirGroup -32768"})
    {
        const int nItems = app.m_iniCache.GetIntFromFile(section, "NumItems", 0, file, false);
        // The store deletes no key: an emptied entry stands for a removed one.
        for (int i = 0; i < nItems; ++i)
            app.m_iniCache.PutStringFromFile(section, fmt::sprintf("Item%u", i), "", file);
        app.m_iniCache.PutIntFromFile(section, "NumItems", 1, file);
        app.m_iniCache.PutStringFromFile(section, "Item0", recordFolder, file);
    }
}

void CQVAppHelpers::ClearAudioTempFolder()
{
    CQVApp& app = App();
    // The replacement folder is named after the user.
    if (!IsSafePathName(app.m_strUserName))
    {
        app.WriteTraceLog("Audio temp folder not cleared: no user");
        return;
    }
    if (app.ResetTempPathIfShared(app.m_strAudioTempPath, &app.m_strAudioTempPath, std::string()))
        app.m_iniCache.PutString(kUserSettingsSection, "AudioTempPath", app.m_strAudioTempPath);

    // Every file in it is deleted, so the folder must be the user's own temporary folder.
    namespace fs = std::filesystem;
    const std::string folder = app.m_strAudioTempPath;
    std::error_code error;
    const fs::path path = ResolvePath(AppendBackslash(folder));
    if (app.IsUnsafeTempPath(folder, nullptr) || fs::is_symlink(fs::path(RemoveTrailingBackslash(path.string())), error))
    {
        app.WriteTraceLog(fmt::sprintf("Audio temp folder not cleared: %s", folder));
        return;
    }
    for (fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error))
    {
        std::error_code statusError;
        if (it->symlink_status(statusError).type() == fs::file_type::regular)
            fs::remove(it->path(), statusError);
    }
}
