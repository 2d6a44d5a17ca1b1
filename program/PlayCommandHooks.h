#pragma once

#include "commands/ChannelCommandServices.h"
#include "commands/PlayCommandServices.h"

#include <functional>
#include <memory>

class CCommandDlg;
class CQVApp;
class QDialog;
class QWidget;
struct CUiHooks;

// Where the application meets the audio play lines: their services (the metadata cache, the
// now-playing outputs, the socket pool, the channel set's outputs) and the settings start-up read.
class CPlayCommandHooks
{
public:
    explicit CPlayCommandHooks(CQVApp& app);
    CPlayCommandHooks(const CPlayCommandHooks&) = delete;
    CPlayCommandHooks& operator=(const CPlayCommandHooks&) = delete;

    // Takes over the start-up settings the play lines follow.
    void ReadSettings();

    // The Play Wave chooser's window; the program's windows set it at start (commands/ui).
    // None: no file can be chosen.
    static std::function<bool(PLAY_FILE_CHOICE& choice)>& ChooserWindow();
    // The windows of the command lines' editors (commands/ui), set at start as the chooser is;
    // null for an editor that is not theirs.
    using EditorWindowMaker =
        std::function<std::unique_ptr<QDialog>(CCommandDlg& dialog, const CUiHooks& hooks, QWidget* pParent)>;
    static EditorWindowMaker& EditorWindows();

    PLAY_COMMAND_SETTINGS m_settings;
    PLAY_COMMAND_SERVICES m_services;
    // The channel lines reach the main frame's channel set.
    CHANNEL_COMMAND_SERVICES m_channelServices;

private:
    CQVApp& m_app;
};

// Makes the play line hooks once and registers the play lines and the channel lines with the
// command factory. Each call takes the settings over again.
void ConnectPlayCommands(CQVApp& app);
