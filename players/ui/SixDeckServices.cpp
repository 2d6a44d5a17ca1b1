// The six-deck player's link to the application: its document, frame and view by name, and what
// its decks take from the application object.

#include "players/ui/CLiveAssistView.h"

#include "automation/AutomationServices.h"
#include "shell/app/CQVApp.h"
#include "shell/frame/CRuntimeClass.h"
#include "audio/CAudioObject.h"
#include "automation/playlist/CPlayRotationEngine.h"
#include "players/ui/CLiveAssistAudioBoardSelectDlg.h"
#include "players/ui/CLiveAssistFrame.h"
#include "players/ui/CutChooser.h"

#include <QApplication>

namespace
{
// Runs the cut chooser on a request built from the deck's one. Folder and file name are written
// back only when a cut is chosen, so a cancel leaves the caller's values as they were.
bool ChooseFile(LIVEASSIST_DECK_FILE_CHOICE& request)
{
    CUT_CHOICE_REQUEST choice;
    choice.strPrompt = request.strPrompt;
    choice.strHelpTopic = request.strHelpTopic;
    choice.strFileTypes = request.strFileTypes;
    choice.nMaxNameLength = request.nMaxNameLength;
    // The two flags have opposite senses: bListTextFiles true becomes bHideTextFiles false.
    choice.bHideTextFiles = !request.bListTextFiles;
    if (!RunCutChooser(choice))
        return false;
    request.strFolder = choice.strFolder;
    request.strFile = choice.strName;
    return true;
}

// The program's message boxes: a box without a caption of its own takes the program's name.
void ShowMessage(const std::string& text, const std::string& caption, bool)
{
    const CUiHooks& hooks = theApp.m_uiHooks;
    if (caption.empty() && hooks.MessageBox)
        hooks.MessageBox(text);
    else if (!caption.empty() && hooks.MessageBoxCaptioned)
        hooks.MessageBoxCaptioned(text, caption);
}

bool RunDeviceDialog(std::array<int, 6>& devices)
{
    // The list must be refreshed first, because the dialog receives it in its constructor.
    theApp.DeviceLister().RefreshOutputDevices(false);
    CLiveAssistAudioBoardSelectDlg dialog(theApp.DeviceLister().GetOutputDevices(), QApplication::activeWindow());
    dialog.SetUiHooks(theApp.m_uiHooks);
    // The deck's six devices are the dialog's starting values, and they are replaced only after
    // OK.
    dialog.m_nDevice = devices;
    if (dialog.DoModal() != QDialog::Accepted)
        return false;
    devices = dialog.m_nDevice;
    return true;
}

// Gathers the services from theApp. The store and rotation engine are passed as addresses, so the
// application object must outlive the decks that use them.
LIVEASSIST_DECK_SERVICES ApplicationServices()
{
    CQVApp& app = theApp;
    LIVEASSIST_DECK_SERVICES services;
    services.pStore = &app.m_iniCache;
    services.channel = app.ChannelServices();
    services.strDefaultPlayPath = app.m_strDefaultPlayPath;
    services.pRotationEngine = &app.PlayRotationEngine();
    services.ChooseFile = ChooseFile;
    services.ShowMessage = ShowMessage;
    services.ShowHelpTopic = [](const std::string& topic) { theApp.ShowHelpTopic(topic); };
    services.RunDeviceDialog = RunDeviceDialog;
    services.Now = [] { return theApp.m_clock.Now(); };
    return services;
}
} // namespace

void RegisterSixDeck()
{
    CRuntimeClass<CDocument>::Register<CLiveAssistDoc>("CLiveAssistDoc");
    CRuntimeClass<CPersisIniMDIChildWnd>::Register<CLiveAssistFrame>("CLiveAssistFrame");
    CRuntimeClass<CView>::Register<CLiveAssistView>("CLiveAssistView");
    // The function itself is stored, not its result, so theApp is read when the factory is called
    // and not at registration.
    CLiveAssistView::ServicesFactory() = ApplicationServices;
}
