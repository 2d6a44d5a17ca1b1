#include "shell/app/CQVApp.h"

#include "shell/dialogs/RecordingPopup.h"
#include "shell/startup/CSingleInstance.h"
#include "audio/CAudioObject.h"
#include "audio/FillWorkers.h"
#include "platform/AudioDevices.h"
#include "stationio/CAxiaDiscovery.h"
#include "stationio/CMyAsyncSocket.h"
#include "video/VideoServices.h"

#include <cstdlib>

CQVApp::CQVApp() : m_uiHooks(CUiHooks::Default()), m_endProcess([](int status) { std::_Exit(status); })
{
    m_listOutputDevices = [this] {
        CAudioObject& lister = DeviceLister();
        lister.RefreshOutputDevices(false);
        return lister.GetOutputDevices();
    };
    m_socketLog = [this](const std::string& text, const CMyAsyncSocket& socket, const std::string& detail) {
        WriteMosLog(text, &socket, detail);
    };
    // A machine without a sound card makes the sound library complain at every device probe.
    m_audioTrace.TakeAudioLibraryErrors();
    m_iniCache.m_reportWriteFailure = [this](const std::string&, const std::string& what) { WriteTraceLog(what); };
    m_salesApp.pIniCache = &m_iniCache;
    // A new audio note goes to the desktop as Record's new cut does, and the user hears when
    // nothing takes it.
    m_salesApp.openFile = [this](const std::string& path) {
        RECORDING_POPUP desktop;
        desktop.ShellOpen = m_shellHooks.ShellOpen;
        HandOnNewRecording(desktop, path, "", [this, path] {
            if (m_uiHooks.MessageBoxCaptioned)
                m_uiHooks.MessageBoxCaptioned(UntakenRecordingText(path), "Record");
        });
    };
    m_salesApp.now = [this] { return static_cast<std::time_t>(m_clock.Now().GetTime()); };
    m_salesApp.showMessage = [this](const std::string& text) {
        if (m_uiHooks.MessageBox)
            m_uiHooks.MessageBox(text);
    };
    // The sales database's boxes carry captions of their own; an empty one is the program's.
    m_salesApp.prompts.messageBox = [this](const std::string& text, const std::string& caption) {
        if (!caption.empty() && m_uiHooks.MessageBoxCaptioned)
            m_uiHooks.MessageBoxCaptioned(text, caption);
        else if (m_uiHooks.MessageBox)
            m_uiHooks.MessageBox(text);
    };
    m_salesApp.prompts.askYesNo = [this](const std::string& text) {
        return m_uiHooks.AskYesNo ? m_uiHooks.AskYesNo(text) : false;
    };
}

CQVApp::~CQVApp()
{
    // The MOS connections log what they held half received as they go, through this object: they
    // go while all of it is still there.
    for (std::unique_ptr<CMyAsyncSocket>* socket : {&m_pMosOutgoing, &m_pMosIncoming, &m_pNcsOutgoing, &m_pNcsIncoming})
        socket->reset();
    FreeOwnedObjects();
    WithdrawCopySettings();
    // Lines made after this would reach services that are gone.
    if (m_pVideoHooks)
        RegisterVideoCommands(nullptr);
}

void CQVApp::FreeOwnedObjects()
{
    if (!m_bStartupComplete || m_bOwnedObjectsFreed)
        return;
    m_bOwnedObjectsFreed = true;
    ClearAudioTempFolder();
    // In this order: the owned windows and worker objects, the custom command bodies, the
    // sockets, the live-read and audio status windows, the clip recorder window, the in-use
    // file, the channel display window. Only the in-use file is owned so far.
    m_pInUseFile.reset();
}
