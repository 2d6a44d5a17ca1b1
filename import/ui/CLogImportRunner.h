#pragma once

#include "automation/deck/IDeckLogImport.h"
#include "import/CImportLogStatusDlg.h"
#include "ui/CUiHooks.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CBuildPlaylistDlg;
class CImportWebLogStatusDlg;
class QDialog;
struct AUTOMATION_SERVICES;

// What the application gives the log import's windows.
struct LOG_IMPORT_UI
{
    CUiHooks ui;
    std::function<std::vector<std::string>()> CustomFolders;
    std::function<void(const std::string& text)> TimingLog;
    // The recording tools' voice-track names; until they are there, labels are not checked.
    std::function<bool(const std::string& name)> IsValidVoiceTrackName;
    std::function<bool(CPlaylist& playlist, int nLine, const std::string& name)> SetVoiceTrackLine;
    // The voice-track name prefix prompt; none: the import's own "Prefix" dialog.
    std::function<std::string()> PromptPrefix;
    // The program's common file chooser: prompt, settings key and file types in, folder and
    // name proposed in and chosen out; false for Cancel. None: the platform's save dialog.
    std::function<bool(const std::string& prompt, const std::string& settingsName, const std::string& fileTypes,
                       std::string& folder, std::string& name)>
        ChooseFile;
    // Runs a window modally; none: exec.
    std::function<int(QDialog& dialog)> RunModal;
    // The web-log import's "Select Alias" for the deck; none: the program's chooser below.
    std::function<bool(CMallowbyView& deck, WEB_LOG_ALIAS_CHOICE& choice)> ChooseWebAlias;
};

// The program's capture alias chooser for the web-log import (the capture picker lives with the
// library's windows, which the program sets here); none: no alias can be chosen.
std::function<bool(CMallowbyView& deck, WEB_LOG_ALIAS_CHOICE& choice)>& WebLogAliasChooser();

// The decks' music, traffic and schedule-music imports: the import engine prepared from a deck's
// request and stepped by its status window until it ends.
class CLogImportRunner : public IDeckLogImport
{
public:
    CLogImportRunner(const AUTOMATION_SERVICES& services, LOG_IMPORT_UI ui);

    std::string RunLogImport(CMallowbyView& deck, const LOG_IMPORT_REQUEST& request) override;
    bool ChooseWebAlias(CMallowbyView& deck, WEB_LOG_ALIAS_CHOICE& choice) override;
    void RunWebLogImport(CMallowbyView& deck, const WEB_LOG_IMPORT_REQUEST& request) override;
    void RunBuildPlaylist(CMallowbyView& deck) override;
    void RunBuildPlaylistFromLog(CMallowbyView& deck, const BUILD_PLAYLIST_REQUEST& request) override;

    // The web-log import set up as the deck asks, not yet started.
    std::unique_ptr<CImportWebLogStatusDlg> PrepareWebImport(CMallowbyView& deck, const WEB_LOG_IMPORT_REQUEST& request);
    // The playlist builder bound to the deck with the request's log, date and channels.
    std::unique_ptr<CBuildPlaylistDlg> PrepareBuild(CMallowbyView& deck, const BUILD_PLAYLIST_REQUEST& request);

    // The engine bound to the deck and set up as the request asks, not yet started.
    std::unique_ptr<CImportLogStatusDlg> Prepare(CMallowbyView& deck, const LOG_IMPORT_REQUEST& request);
    // The hooks the engine gets: the application's dialogs.
    IMPORT_LOG_HOOKS Hooks(CMallowbyView& deck);

private:
    int RunModal(QDialog& dialog) const;
    void AskDate(int& nYear, int& nMonth, int& nDay, const std::string& text, const std::string& warning) const;
    bool ChooseFile(const std::string& title, const std::string& filter, const std::string& folder,
                    std::string& path) const;

    const AUTOMATION_SERVICES& m_services;
    LOG_IMPORT_UI m_ui;
};
