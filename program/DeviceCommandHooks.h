#pragma once

#include "commands/CComTalkPort.h"
#include "commands/DeviceCommandServices.h"
#include "ui/CUiHooks.h"

#include <functional>
#include <memory>

class CCommandDlg;
class CQVApp;
class QDialog;
class QWidget;

// Where the application meets the lines that talk to devices: the router driver, the ComTalk
// macro table and shared port, the COM map, the socket pool and the Axia channel lists.
class CDeviceCommandHooks
{
public:
    using EditorWindowMaker = std::function<std::unique_ptr<QDialog>(CCommandDlg& dialog, const CUiHooks& hooks,
                                                                      QWidget* pParent)>;

    explicit CDeviceCommandHooks(CQVApp& app);
    CDeviceCommandHooks(const CDeviceCommandHooks&) = delete;
    CDeviceCommandHooks& operator=(const CDeviceCommandHooks&) = delete;

    // Takes over what start-up made since the last call (the router driver).
    void Refresh();

    // The windows of the lines' editors; the program's windows set it at start (commands/ui).
    // None: those editors do not open.
    static EditorWindowMaker& EditorWindow();

    DEVICE_COMMAND_SERVICES m_services;
    CComTalkPort m_comTalkPort;

private:
    CQVApp& m_app;
};

// Makes the device line hooks once and registers the lines with the command factory.
void ConnectDeviceCommands(CQVApp& app, std::unique_ptr<CDeviceCommandHooks>& pHooks);
