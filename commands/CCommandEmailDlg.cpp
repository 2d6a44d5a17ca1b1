/*
 * Backs the Email dialog: its buttons fill a working set of texts, and the list of recent
 * addresses lives in the user's settings. OnInitDialog must run before the dialog is shown, since
 * it imports the address book once and then loads the list; OnOK puts a newly typed address at its
 * top. The dialog never touches the playlist line, whose owner copies the texts in and takes them
 * back after a confirmed edit. A picker or file dialog that is not supplied acts like one that was
 * cancelled.
 */
#include "commands/CCommandEmailDlg.h"

#include "commands/CommandTexts.h"
#include "commands/MessageCommandFiles.h"
#include "commands/MessageCommandServices.h"
#include "core/settings/CIniCache.h"
#include "platform/CFile.h"

#include <fmt/printf.h>

#include <strings.h>

namespace
{

std::string AddressKey(int n)
{
    return fmt::sprintf("Address %d", n);
}

std::string WithTxt(const std::string& path)
{
    // The case of the ending is ignored and any other ending is kept: "notes.TXT" stays, "notes"
    // becomes "notes.txt" and "notes.doc" becomes "notes.doc.txt".
    if (path.size() >= 4 && strcasecmp(path.c_str() + path.size() - 4, ".txt") == 0)
        return path;
    return path + ".txt";
}

} // namespace

bool ChooseEmailAliasAndFolder(const MESSAGE_COMMAND_SERVICES& services, const std::string& bookPath,
                               std::string& alias, std::string& folder)
{
    // Both choices are held here until the second picker is confirmed, so cancelling either one
    // leaves the caller's alias and folder as they were.
    std::string chosenAlias;
    std::string chosenFolder;
    if (!services.ChooseEmailAlias || !services.ChooseEmailAlias(bookPath, chosenAlias))
        return false;
    if (!services.ChooseEmailFolder || !services.ChooseEmailFolder(bookPath, chosenAlias, chosenFolder))
        return false;
    alias = chosenAlias;
    folder = chosenFolder;
    return true;
}

void CEmailAddressList::ImportOnce(const std::string& bookPath) const
{
    if (!m_pSettings || m_pSettings->GetString(kSection, kCommentKey, "", false) != "")
        return;
    // This key is the mark that the import has run. It is written before the book is read and the
    // read is not checked, so a book that cannot be read is not tried again later.
    m_pSettings->PutString(kSection, kCommentKey, kComment);
    std::string book;
    ReadMessageFile(bookPath, book);
    int n = 1;
    for (const std::string& line : SplitTextLines(book))
    {
        const size_t first = line.find(';');
        const size_t second = first == std::string::npos ? first : line.find(';', first + 1);
        // An entry with nothing between its semicolons, as in "a;;" with first 1 and second 2, is
        // skipped, because an empty value would end the list there. A line without an alias does
        // count here, unlike in FindAliasAddresses.
        if (second == std::string::npos || second < first + 2)
            continue;
        // The whole text between the semicolons becomes one entry, even when it holds several
        // addresses. n grows only for lines taken, so the keys have no gaps.
        m_pSettings->PutString(kSection, AddressKey(n++), line.substr(first + 1, second - first - 1));
    }
    // Ends the list right after the last import, whatever a later key may still hold.
    m_pSettings->PutString(kSection, AddressKey(n), "");
}

std::vector<std::string> CEmailAddressList::Load() const
{
    std::vector<std::string> addresses;
    // Null settings end the loop at once and give an empty list.
    for (int n = 1; m_pSettings; ++n)
    {
        std::string address = m_pSettings->GetString(kSection, AddressKey(n), "", true);
        if (address.empty())
            break;
        addresses.push_back(std::move(address));
    }
    return addresses;
}

// Moves the list down by one while walking it. With A and B stored and N new, the keys 1 to 4
// receive N, A, B and the empty end. The address is not searched for first, so one already in the
// list then stands there twice.
void CEmailAddressList::PutFirst(const std::string& address) const
{
    std::string carried = address;
    for (int n = 1; m_pSettings; ++n)
    {
        // Past key 20 an empty value is written whatever is carried, which drops the oldest entry
        // and ends the list.
        const std::string value = n <= kMaxAddresses ? carried : std::string();
        // The old value must be read before the next statement overwrites it.
        carried = m_pSettings->GetString(kSection, AddressKey(n), "", false);
        m_pSettings->PutString(kSection, AddressKey(n), value);
        if (value.empty())
            break;
    }
}

// services is held by reference and pSettings as a bare pointer, so both must outlive the dialog;
// pSettings may be null.
CCommandEmailDlg::CCommandEmailDlg(const MESSAGE_COMMAND_SERVICES& services, CIniCache* pSettings,
                                   std::string homeFolder)
    : CCommandDlg(IDD, "Email"), m_services(services), m_pSettings(pSettings), m_strHomeFolder(std::move(homeFolder))
{
}

void CCommandEmailDlg::OnInitDialog()
{
    const CEmailAddressList list(m_pSettings);
    // Must come before Load, or the first run would show a list without the book's addresses.
    list.ImportOnce(AddressBookPath(m_strHomeFolder));
    m_addresses = list.Load();
}

bool CCommandEmailDlg::OnOK()
{
    // An empty typed text would end the list at its first entry and lose every address.
    if (m_nToIndex < 0 && !m_texts.strTo.empty())
        CEmailAddressList(m_pSettings).PutFirst(m_texts.strTo);
    return true;
}

std::string CCommandEmailDlg::TextFileFolder() const
{
    std::string folder = m_pSettings ? m_pSettings->GetString("Velmarin", "Text File Path", "", true) : std::string();
    // An empty setting stays empty, as a lone "/" would point the file dialogs at the root.
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
        folder += '/';
    return folder;
}

// Changes path as well: after the folder is remembered, the path gets its ".txt" ending. The
// folder is stored before the file is opened, so it is kept even if that fails.
void CCommandEmailDlg::KeepTextFileFolder(std::string& path) const
{
    std::string folder;
    std::string name;
    SplitPath(path, folder, name);
    if (m_pSettings)
        m_pSettings->PutString("Velmarin", "Text File Path", folder);
    path = WithTxt(path);
}

void CCommandEmailDlg::OnLoad()
{
    std::string path;
    if (!OpenFileDialog || !OpenFileDialog("", kTextFilter, TextFileFolder(), path))
        return;
    // The ending is added for loading too, so choosing "notes" reads "notes.txt".
    KeepTextFileFolder(path);
    std::string text;
    if (ReadMessageFile(path, text))
        m_texts.strText = text;
}

void CCommandEmailDlg::OnSave()
{
    std::string path;
    if (!m_services.SaveFileDialog || !m_services.SaveFileDialog("", kTextFilter, TextFileFolder(), path))
        return;
    KeepTextFileFolder(path);
    CFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive))
        return;
    try
    {
        file.Write(m_texts.strText.data(), static_cast<unsigned>(m_texts.strText.size()));
        // Closed inside the try, so an error that shows only on closing is caught as well. The
        // exception stops here and the dialog keeps its text.
        file.Close();
    }
    catch (...)
    {
        file.Abort();
    }
}

// Adds the alias's addresses to To but replaces the text with the file's. If only the file cannot
// be read, the added addresses stay; if the book cannot be read, nothing changes.
void CCommandEmailDlg::OnCopyFromAliasBased()
{
    std::string addresses;
    if (!FindAliasAddresses(AddressBookPath(m_strHomeFolder), m_texts.strAlias, addresses))
        return;
    if (!addresses.empty())
        m_texts.strTo = m_texts.strTo.empty() ? addresses : m_texts.strTo + "," + addresses;
    std::string text;
    if (ReadMessageFile(m_texts.strFile, text))
        m_texts.strText = text;
}

void CCommandEmailDlg::OnSelectAliasAndFolder()
{
    // The result can be ignored, since a cancelled choice changes neither text.
    ChooseEmailAliasAndFolder(m_services, AddressBookPath(m_strHomeFolder), m_texts.strAlias, m_texts.strFolder);
}

void CCommandEmailDlg::OnBrowse()
{
    COMMAND_FILE_CHOICE choice;
    choice.strPrompt = "Please select the file you wish to publish:";
    choice.strSettingsName = kHelpTopic;
    choice.strExtensions = "txt";
    choice.nListMode = 2;
    // Limits the choice to what the file field of an old record can hold.
    choice.nMaxNameLength = static_cast<int>(CCommandEmail::kOldFileLength);
    choice.buttons = {{6, 16, "&Filter By...", {}}, {7, 17, "&Top Of List", {}}, {8, 0, "", {}}};
    SplitPath(m_texts.strFile, choice.strFolder, choice.strName);
    choice.infoLines[0] = "Folder: " + m_texts.strFolder;
    // The parts are joined without a separator, so strFolder has to carry its own at the end.
    if (m_services.ChooseFile && m_services.ChooseFile(choice))
        m_texts.strFile = choice.strFolder + choice.strName;
}
