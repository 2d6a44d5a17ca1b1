/*
 * Handles the recorder window's set-up and follow-up commands. The settings commands share one
 * path: current values are copied from the engine into a modal dialog, and the edited values go
 * back to the engine after IDOK, so a cancel changes nothing. The other commands lead out of the
 * window, passing the last master file to a shell callback or a command id to a ten-deck view that
 * a hook looks up.
 */
#include "audio/ui/CAudioBoardSelectDlg.h"
#include "players/C10DeckModel.h"
#include "players/ui/C10DeckView.h"
#include "recording/ui/CSnipwellDlgWindow.h"
#include "recording/ui/SnipwellConfigDialogs.h"
#include "ui/dialogs/CValueEditorDlg.h"
#include "ui/controls/CXShadeButton2.h"
#include "ui/dialogs/DialogResult.h"

void CSnipwellDlgWindow::OnSelectRecordDevice()
{
    CAudioBoardSelectDlg dialog(m_inputDevices, {}, this);
    dialog.m_bInput = true;
    dialog.m_strDeviceName = m_pEngine->Settings().strDeviceName;
    if (dialog.DoModal() != IDOK)
        return;
    m_pEngine->ApplyDevice(dialog.m_strDeviceName);
    m_pRecord->setFocus();
}

void CSnipwellDlgWindow::OnConfigureMasterFile()
{
    // The master settings stay fixed while a recording runs, so the command does nothing then.
    if (m_pEngine->Display().bRecording)
        return;
    const SNIPWELL_SETTINGS& settings = m_pEngine->Settings();
    CSnipwellMasterConfigDlg dialog(this);
    dialog.m_strMasterFile = settings.strMasterFile;
    // The settings hold whole seconds and the dialog works in milliseconds, so 90 becomes 90000.
    // The value is widened first because a 32-bit product would overflow above 2147483 seconds.
    dialog.m_nLengthMs = int64_t{settings.nMasterSeconds} * 1000;
    dialog.m_bWriteRecordPath = settings.bWriteRecordPath;
    dialog.m_bWriteClipPaths = settings.bWriteClipPaths;
    dialog.m_bAutoLoad = settings.bAutoLoadClips;
    dialog.m_showHelp = m_hooks.ShowHelp;
    if (dialog.DoModal() != IDOK)
        return;
    m_pEngine->ApplyMasterConfig(dialog.m_strMasterFile, dialog.m_nLengthMs, dialog.m_bWriteRecordPath,
                                 dialog.m_bWriteClipPaths, dialog.m_bAutoLoad);
}

void CSnipwellDlgWindow::ConfigureClipButton(int nClip)
{
    const SNIPWELL_SETTINGS& settings = m_pEngine->Settings();
    CSnipwellClipConfigDlg dialog(this);
    // nClip indexes the settings arrays directly, so the caller must pass a valid clip index.
    dialog.m_strName = settings.astrClipOutput[nClip];
    dialog.m_nLengthMs = int64_t{settings.anClipSeconds[nClip]} * 1000;
    dialog.m_showHelp = m_hooks.ShowHelp;
    if (dialog.DoModal() != IDOK)
        return;
    m_pEngine->ApplyClipConfig(nClip, dialog.m_strName, dialog.m_nLengthMs);
}

void CSnipwellDlgWindow::OnAutoLaunchClips()
{
    CValueEditorDlg dialog(this);
    dialog.m_strCaption = dialog.m_strCheckLabel = "Auto-Launch Clips";
    dialog.m_strText = "Checked will launch a clip in the player after it is clipped.";
    dialog.m_bValue = m_pEngine->Settings().bAutoLaunch;
    if (dialog.DoModal() == IDOK)
        m_pEngine->SetAutoLaunch(dialog.m_bValue);
}

void CSnipwellDlgWindow::OnEnablePresets()
{
    CValueEditorDlg dialog(this);
    dialog.m_strCaption = dialog.m_strCheckLabel = "Enable Preset Buttons";
    dialog.m_strText = "Checked will enable the Preset buttons.";
    dialog.m_bValue = m_pEngine->Settings().bPresetsEnabled;
    if (dialog.DoModal() != IDOK)
        return;
    // The engine gets the new value first, because ApplyPresetsEnabled is passed none.
    m_pEngine->SetPresetsEnabled(dialog.m_bValue);
    ApplyPresetsEnabled();
}

void CSnipwellDlgWindow::OnChangeTitle()
{
    CSnipwellWindowTitleDialog dialog(this);
    dialog.m_strTitle = m_pEngine->Settings().strTitle;
    if (dialog.DoModal() == IDOK)
        m_pEngine->SetTitle(dialog.m_strTitle);
}

void CSnipwellDlgWindow::OnOpenLastMaster()
{
    // Does nothing during a recording, before there is a last master file, or when no shell
    // callback is set.
    if (m_pEngine->Display().bRecording || m_pEngine->LastMasterFile().empty() || !m_shellOpen)
        return;
    m_shellOpen(m_pEngine->LastMasterFile());
}

void CSnipwellDlgWindow::ForwardToTenDeck(int nId)
{
    // An unset hook and a hook that finds no view end the same way: the command is dropped.
    C10DeckView* pView = m_hooks.FindTenDeckView ? m_hooks.FindTenDeckView() : nullptr;
    if (!pView)
        return;
    switch (nId)
    {
    case ID_CHANGE_PRESETS: pView->Model().OnChange(); break;
    case ID_SETUP_AUDIO_CARDS: pView->OnSetupAudioCards(); break;
    case ID_SETUP_PRESET_KEYS: pView->OnSetupPresetKeys(); break;
    case ID_SETUP_DECK_KEYS: pView->OnSetupDeckKeys(); break;
    default: break;
    }
}
