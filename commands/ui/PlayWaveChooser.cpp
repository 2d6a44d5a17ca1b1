#include "commands/ui/PlayWaveChooser.h"

#include "commands/CCommandPlayWave.h"
#include "library/ui/CFileSelectDlg.h"

namespace
{

// The chooser's spare button entry that carries "&Display Macros".
constexpr int kMacrosButton = 11;
constexpr int kIdOk = 1;

void ShowMacros(CFileSelectDlg*, void* pContext)
{
    const auto& hooks = *static_cast<const PLAY_WAVE_CHOOSER_HOOKS*>(pContext);
    if (hooks.ui.MessageBoxCaptioned)
        hooks.ui.MessageBoxCaptioned(CCommandPlayWave::kDisplayMacrosText, "Information");
}

} // namespace

bool RunPlayWaveChooser(PLAY_FILE_CHOICE& choice, const PLAY_WAVE_CHOOSER_HOOKS& hooks, QWidget* pParent)
{
    CFileSelectDlg chooser(pParent, choice.strSettingsName);
    chooser.m_strPrompt = choice.strPrompt;
    chooser.SetHelpTopic(choice.strSettingsName);
    chooser.SetExtensionFilter(choice.strExtensions);
    chooser.SetExcludeTextFiles(choice.bHideTextFiles ? 1 : 0);
    chooser.SetButton(kMacrosButton, CFileSelectDlg::kCmdCallback1, "&Display Macros");
    chooser.SetCallback(1, ShowMacros, const_cast<PLAY_WAVE_CHOOSER_HOOKS*>(&hooks));
    if (!choice.strFolder.empty())
        chooser.m_strFolder = choice.strFolder;
    if (!choice.strName.empty())
        chooser.m_strFileName = choice.strName;
    const int nResult = hooks.RunChooser ? hooks.RunChooser(chooser) : chooser.DoModal();
    if (nResult != kIdOk)
        return false;
    choice.strFolder = chooser.m_strFolder;
    choice.strName = chooser.m_strFileName;
    return true;
}
