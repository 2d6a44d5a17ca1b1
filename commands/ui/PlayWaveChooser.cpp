/*
 * Runs the common file chooser for a wave file and adds up to two extra buttons that work while it
 * stays open. RunPlayWaveChooser loads the chooser from a PLAY_FILE_CHOICE, hands the button
 * callbacks pointers to the caller's data, runs it modally and copies folder, name and second
 * field back on OK.
 */
#include "commands/ui/PlayWaveChooser.h"

#include "commands/CCommandPlayWave.h"
#include "library/ui/CFileSelectDlg.h"

namespace
{

// The chooser's spare button entry that carries "&Display Macros".
constexpr int kMacrosButton = 11;
// The spare entry that carries "&View Rotation".
constexpr int kViewRotationButton = 10;
constexpr int kIdOk = 1;

// The context is the caller's const hooks object, which is only read here.
void ShowMacros(CFileSelectDlg*, void* pContext)
{
    const auto& hooks = *static_cast<const PLAY_WAVE_CHOOSER_HOOKS*>(pContext);
    if (hooks.ui.MessageBoxCaptioned)
        hooks.ui.MessageBoxCaptioned(CCommandPlayWave::kDisplayMacrosText, "Information");
}

// Lends the choice to ViewRotation for the length of the chooser run.
struct VIEW_ROTATION_CONTEXT
{
    PLAY_FILE_CHOICE* pChoice = nullptr;
};

// Does nothing until a file name is present. The joined path gets a slash only if the folder lacks
// one: "rot" and "a.txt" give "rot/a.txt". The field's text goes in as the starting entry and is
// replaced only when the call returns true.
void ViewRotation(CFileSelectDlg* pDialog, void* pContext)
{
    PLAY_FILE_CHOICE& choice = *static_cast<VIEW_ROTATION_CONTEXT*>(pContext)->pChoice;
    if (!choice.ViewRotation || pDialog->m_strFileName.empty())
        return;
    std::string folder = pDialog->m_strFolder;
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
        folder += '/';
    std::string entry = pDialog->m_strVar1;
    if (choice.ViewRotation(folder + pDialog->m_strFileName, entry))
        pDialog->m_strVar1 = entry;
}

} // namespace

bool RunPlayWaveChooser(PLAY_FILE_CHOICE& choice, const PLAY_WAVE_CHOOSER_HOOKS& hooks, QWidget* pParent)
{
    CFileSelectDlg chooser(pParent, choice.strSettingsName);
    chooser.m_strPrompt = choice.strPrompt;
    chooser.SetHelpTopic(choice.strSettingsName);
    chooser.SetExtensionFilter(choice.strExtensions);
    chooser.SetExcludeTextFiles(choice.bHideTextFiles ? 1 : 0);
    if (choice.bMacrosButton)
    {
        chooser.SetButton(kMacrosButton, CFileSelectDlg::kCmdCallback1, "&Display Macros");
        // The callback context is a plain void*, hence the const_cast; ShowMacros restores the
        // const.
        chooser.SetCallback(1, ShowMacros, const_cast<PLAY_WAVE_CHOOSER_HOOKS*>(&hooks));
    }
    if (choice.nMaxNameLength > 0)
        chooser.SetMaxNameLength(choice.nMaxNameLength);
    // Declared outside the if block because the chooser uses its address until the run ends.
    VIEW_ROTATION_CONTEXT viewContext{&choice};
    if (choice.bSecondField)
    {
        // The label stands on the line under the prompt, the field right under it; a cut of the
        // rotation may be typed there as well as picked.
        chooser.m_strPrompt += "\n" + choice.strSecondLabel;
        chooser.m_strVar1 = choice.strSecondField;
        chooser.SetVar1Editable();
        chooser.SetItemClickText(choice.strItemClickText);
        chooser.SetButton(kViewRotationButton, CFileSelectDlg::kCmdCallback1 + 1, "&View Rotation");
        chooser.SetCallback(2, ViewRotation, &viewContext);
    }
    if (!choice.strFolder.empty())
        chooser.m_strFolder = choice.strFolder;
    if (!choice.strName.empty())
        chooser.m_strFileName = choice.strName;
    const int nResult = hooks.RunChooser ? hooks.RunChooser(chooser) : chooser.DoModal();
    // A cancel returns before any result is copied to the choice.
    if (nResult != kIdOk)
        return false;
    choice.strFolder = chooser.m_strFolder;
    choice.strName = chooser.m_strFileName;
    if (choice.bSecondField)
        choice.strSecondField = chooser.m_strVar1;
    return true;
}
