// The two editors of an Email line: the file chooser with the alias picker for playlists of the
// old layout, the full dialog for the tagged one.
#include "commands/CCommandEmail.h"

#include "automation/AutomationServices.h"
#include "commands/CCommandEmailDlg.h"
#include "commands/CommandTexts.h"
#include "commands/MessageCommandServices.h"

// Both editors return 1 when the line was confirmed and 0 when it was left unchanged.
int CCommandEmail::Edit(int*)
{
    return Services().UseNewPlaylistFileFormat() ? EditInDialog() : EditInChooser();
}

int CCommandEmail::EditInChooser()
{
    const MESSAGE_COMMAND_SERVICES& services = Message();
    const std::string book = AddressBookPath(HomeFolder());
    COMMAND_FILE_CHOICE choice;
    choice.strPrompt = "Please select the file you wish to publish:";
    choice.strSettingsName = CCommandEmailDlg::kHelpTopic;
    choice.strExtensions = "txt";
    choice.nListMode = 2;
    choice.nMaxNameLength = static_cast<int>(kOldFileLength);
    // Kept inside choice and called while the chooser is open. It writes only to the info lines
    // shown, so the line itself changes only once the chooser is confirmed.
    const auto selectAlias = [&services, book](COMMAND_FILE_CHOICE& shown) {
        std::string alias;
        std::string folder;
        if (!ChooseEmailAliasAndFolder(services, book, alias, folder))
            return;
        shown.infoLines[0] = "Alias: " + alias;
        shown.infoLines[1] = "Folder: " + folder;
    };
    choice.buttons = {{6, 18, "Select &Alias", selectAlias},
                      {7, 16, "&Filter By...", {}},
                      {8, 17, "&Top Of List", {}},
                      {9, 0, "", {}}};
    SplitPath(m_texts.strFile, choice.strFolder, choice.strName);
    choice.infoLines[0] = "Alias: " + m_texts.strAlias;
    choice.infoLines[1] = "Folder: " + m_texts.strFolder;
    if (!services.ChooseFile || !services.ChooseFile(choice))
        return 0;
    m_texts.strFile = choice.strFolder + choice.strName;
    // The info lines carry the alias and folder back, and 7 and 8 are the lengths of "Alias: " and
    // "Folder: ". A changed label needs its number changed too.
    m_texts.strAlias = AfterLabel(choice.infoLines[0], 7);
    m_texts.strFolder = AfterLabel(choice.infoLines[1], 8);
    // Only these three texts are shared, so the message texts last confirmed in the dialog stay.
    TEXTS& last = LastConfirmed();
    last.strFile = m_texts.strFile;
    last.strAlias = m_texts.strAlias;
    last.strFolder = m_texts.strFolder;
    return 1;
}

int CCommandEmail::EditInDialog()
{
    const AUTOMATION_SERVICES& services = Services();
    CCommandEmailDlg dialog(Message(), services.pSettings, HomeFolder());
    // The dialog works on a copy, so cancelling loses nothing of the line.
    dialog.m_texts = m_texts;
    dialog.m_bStorageBased = m_bStorageBased != 0;
    dialog.OpenFileDialog = services.OpenFileDialog;
    // Called here, before RunEditor, because it fills the address list the dialog offers.
    dialog.OnInitDialog();
    if (!services.RunEditor || !services.RunEditor(dialog))
        return 0;
    m_texts = dialog.m_texts;
    m_bStorageBased = dialog.m_bStorageBased ? 1 : 0;
    // Derived from the other flag, so exactly one of the two is set after a confirmed edit.
    m_bAliasBased = !m_bStorageBased;
    LastConfirmed() = m_texts;
    return 1;
}
