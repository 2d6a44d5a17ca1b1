/*
 * Holds a web publish line (file, alias, command and action) and runs it in one step, updating the
 * name before publishing when the action asks for both. The editor is a file chooser whose three
 * info lines carry the alias, command and action as text. The button handlers rewrite those lines
 * and Edit parses them back into the fields once the choice is confirmed, so the labels, the text
 * tables and the parsing must stay in step. A confirmed choice also becomes the start values of
 * new lines.
 */
#include "commands/CCommandWeb.h"

#include "automation/AutomationServices.h"
#include "commands/CommandTexts.h"
#include "commands/MessageCommandServices.h"
#include "core/records/TaggedRecord.h"

#include <algorithm>
#include <array>

namespace
{

// What the last Web Publish editor confirmed in this run; new lines start with it.
struct LAST_WEB
{
    std::string strFilePath;
    std::string strAlias;
    uint8_t nCommand = 0;
    uint8_t nAction = 0;
};

LAST_WEB& LastWeb()
{
    static LAST_WEB last;
    return last;
}

// The position in this table is the command code kept in the records, so reordering it would
// change the meaning of saved lines.
constexpr std::array<const char*, 5> kCommandTexts = {"Add", "Replace", "Delete", "Replace Text Only", "Add Unique"};
constexpr std::array<const char*, 3> kActionInfo = {"Action: Publish", "Action: Update Name",
                                                     "Action: Update Name and Publish"};

// Only an exact match counts. On -1 Edit keeps the line's action, while OnSelectAction starts from
// the first one.
int ActionOfInfo(const std::string& line)
{
    for (size_t n = 0; n < kActionInfo.size(); ++n)
        if (line == kActionInfo[n])
            return static_cast<int>(n);
    return -1;
}

} // namespace

// Makes one path component out of free text. Pairs of dots go first, then separators, colons and
// control characters: "a/../b" becomes "a/_/b" and then "a___b". Single dots stay, so an extension
// survives, and an empty text stays empty.
std::string MakeNameComponent(const std::string& text)
{
    std::string name = text;
    // Each pass removes two dots and adds none, so the loop ends: "a...b" becomes "a_.b".
    for (size_t at = name.find(".."); at != std::string::npos; at = name.find(".."))
        name.replace(at, 2, "_");
    // Without the cast, bytes above 127 could count as negative and be replaced as control
    // characters.
    for (char& c : name)
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 32 || c == 127)
            c = '_';
    return name;
}

CCommandWeb::CCommandWeb(const MESSAGE_COMMAND_SERVICES* pServices)
    : m_strFilePath(LastWeb().strFilePath), m_strAlias(LastWeb().strAlias), m_nCommand(LastWeb().nCommand),
      m_nAction(LastWeb().nAction), m_pMessageServices(pServices)
{
}

// Stands in an empty set of services for a null pointer, so callers need to test only the single
// hook they use.
const MESSAGE_COMMAND_SERVICES& CCommandWeb::Message() const
{
    static const MESSAGE_COMMAND_SERVICES none;
    return m_pMessageServices ? *m_pMessageServices : none;
}

void CCommandWeb::GetCommandText(int nCommand, std::string& text)
{
    // A code outside 1 to 4 reads as "Add". GetCommandFromText maps unknown text to 0 as well, so
    // such a code turns into 0 when an edit is confirmed.
    text = kCommandTexts[nCommand >= 1 && nCommand <= 4 ? static_cast<size_t>(nCommand) : 0];
}

int CCommandWeb::GetCommandFromText(const std::string& text)
{
    for (size_t n = 0; n < kCommandTexts.size(); ++n)
        if (text == kCommandTexts[n])
            return static_cast<int>(n);
    return 0;
}

const char* CCommandWeb::ActionInfoText(int nAction)
{
    return kActionInfo[nAction >= 0 && nAction <= 2 ? static_cast<size_t>(nAction) : 0];
}

int CCommandWeb::Process(int nLine)
{
    if (!m_pPlaylist)
        return 1;
    if (m_bDone)
    {
        LogStart(nLine);
        // The path is resolved first because both actions below come after it. The combined action
        // passes both tests, which puts the name update ahead of the publishing.
        ResolveSourcePath();
        if (m_nAction == kActionUpdateName || m_nAction == kActionUpdateNameAndPublish)
            UpdateName();
        if (m_nAction == kActionPublish || m_nAction == kActionUpdateNameAndPublish)
            Publish(nLine);
        m_bDone = 1;
        Advance();
    }
    return 1;
}

void CCommandWeb::ReplacePathPrefix(const std::string& oldPrefix, const std::string& newPrefix)
{
    ReplacePrefixNoCase(m_strFilePath, oldPrefix, newPrefix);
}

int CCommandWeb::ReadOldRecord(std::span<const uint8_t> data, int& position)
{
    // Checked before the pointer is used, so a short record returns 0 with the fields and position
    // unchanged.
    if (static_cast<size_t>(position) + kOldRecordSize > data.size())
        return 0;
    const uint8_t* p = data.data() + position;
    // The path takes 26 bytes from offset 2 and the alias 16 from 28, which leads straight to the
    // two code bytes at 44 and 45. WriteOldRecord must keep the same offsets.
    m_strFilePath = FixedFieldText(p + 2, 26);
    m_strAlias = FixedFieldText(p + 28, 16);
    m_nCommand = p[44];
    m_nAction = p[45];
    position += kOldRecordSize;
    return 1;
}

int CCommandWeb::WriteOldRecord(RecordBuffer& buffer, int& position)
{
    const int nStart = ReserveOldRecord(buffer, position);
    int at = nStart + 2;
    // A longer path is cut to its field, so it cannot run into the alias behind it.
    WriteBufferBytes(buffer, at, m_strFilePath.data(), static_cast<int>(std::min(m_strFilePath.size(), kOldPathLength)));
    at = nStart + 28;
    WriteBufferBytes(buffer, at, m_strAlias.data(), static_cast<int>(std::min(m_strAlias.size(), kOldAliasLength)));
    at = nStart + 44;
    // The first write moves the cursor on by one, so the action lands at offset 45, where the
    // reader expects it.
    WriteBufferBytes(buffer, at, &m_nCommand, 1);
    WriteBufferBytes(buffer, at, &m_nAction, 1);
    return 1;
}

int CCommandWeb::ReadTaggedRecord(std::span<const uint8_t> data, int& position, int, int end)
{
    // The constructor filled the fields from the last edit. Clearing them keeps those values from
    // showing through where the record lacks an item.
    m_strFilePath.clear();
    m_strAlias.clear();
    m_nCommand = 0;
    m_nAction = 0;
    ClearUnknownItems();
    ReadTaggedItems(data, position, end, [this](uint16_t tag, std::span<const uint8_t> field, int& at) {
        switch (tag)
        {
        case kTagFilePath: m_strFilePath = ReadBufferString(field, at, static_cast<int>(field.size()) - at); return true;
        case kTagAlias: m_strAlias = ReadBufferString(field, at, static_cast<int>(field.size()) - at); return true;
        case kTagCommand: m_nCommand = static_cast<uint8_t>(ReadBufferWord(field, at) & 0xFF); return true;
        case kTagAction: m_nAction = static_cast<uint8_t>(ReadBufferWord(field, at) & 0xFF); return true;
        default: return false;
        }
    });
    return 1;
}

int CCommandWeb::WriteTaggedRecord(RecordBuffer& buffer, int& position)
{
    const int nHead = BeginTaggedRecord(buffer, position);
    PutTaggedString(buffer, position, kTagFilePath, m_strFilePath);
    PutTaggedString(buffer, position, kTagAlias, m_strAlias);
    PutTaggedWord(buffer, position, kTagCommand, m_nCommand);
    PutTaggedWord(buffer, position, kTagAction, m_nAction);
    EndTaggedRecord(buffer, position, nHead);
    return 1;
}

// The action is not a parameter and keeps its value.
void CCommandWeb::SetWebPublish(const std::string& fileName, const std::string& alias, uint8_t nCommandCode)
{
    m_strFilePath = fileName;
    m_strAlias = alias;
    m_nCommand = nCommandCode;
}

int CCommandWeb::Edit(int*)
{
    COMMAND_FILE_CHOICE choice;
    choice.strPrompt = "Please select the file you wish to publish:";
    choice.strSettingsName = "WebPublishDlg";
    choice.strExtensions = "txt";
    choice.nListMode = 2;
    choice.buttons = {{6, 18, "Select &Alias", [this](COMMAND_FILE_CHOICE& c) { OnSelectAlias(c); }},
                      {7, 19, "Select &Command", [this](COMMAND_FILE_CHOICE& c) { OnSelectCommand(c); }},
                      {8, 20, "Select Ac&tion", [this](COMMAND_FILE_CHOICE& c) { OnSelectAction(c); }},
                      {9, 16, "&Filter By...", {}},
                      {10, 17, "Top Of L&ist", {}},
                      {11, 0, "", {}}};
    SplitPath(m_strFilePath, choice.strFolder, choice.strName);
    std::string command;
    GetCommandText(m_nCommand, command);
    // The handlers and the parsing below address these lines by index: 0 alias, 1 command, 2
    // action.
    choice.infoLines = {"Alias: " + m_strAlias, "Command: " + command, ActionInfoText(m_nAction)};
    if (!Message().ChooseFile || !Message().ChooseFile(choice))
        return 0;
    m_strFilePath = choice.strFolder + choice.strName;
    // 7 is the length of "Alias: " and 9 below that of "Command: ", so changing a label means
    // changing its number too.
    m_strAlias = AfterLabel(choice.infoLines[0], 7).substr(0, kMaxAliasLength);
    m_nCommand = static_cast<uint8_t>(GetCommandFromText(AfterLabel(choice.infoLines[1], 9)));
    // An action line that matches no known text leaves the line's action alone.
    if (const int nAction = ActionOfInfo(choice.infoLines[2]); nAction >= 0)
        m_nAction = static_cast<uint8_t>(nAction);
    LastWeb() = {m_strFilePath, m_strAlias, m_nCommand, m_nAction};
    return 1;
}

void CCommandWeb::OnSelectAlias(COMMAND_FILE_CHOICE& choice)
{
    std::string name;
    const std::string list = HomeFolder() + "dbcapture/DBFolder.dat";
    // Only the chooser's text changes here; the member follows when the whole choice is confirmed,
    // so cancelling the chooser undoes it.
    if (Message().ChooseCaptureDestination && Message().ChooseCaptureDestination(list, name))
        choice.infoLines[0] = "Alias: " + name;
}

void CCommandWeb::OnSelectCommand(COMMAND_FILE_CHOICE& choice)
{
    int nCommand = GetCommandFromText(AfterLabel(choice.infoLines[1], 9));
    if (!Message().ChooseWebCommand || !Message().ChooseWebCommand(nCommand))
        return;
    std::string text;
    GetCommandText(nCommand, text);
    choice.infoLines[1] = "Command: " + text;
}

void CCommandWeb::OnSelectAction(COMMAND_FILE_CHOICE& choice)
{
    const AUTOMATION_SERVICES& services = Services();
    CCommandWebSelectActionDlg dialog;
    // max turns the -1 of an unknown text into 0, so the dialog opens on a valid action.
    dialog.m_nAction = std::max(ActionOfInfo(choice.infoLines[2]), 0);
    if (services.RunEditor && services.RunEditor(dialog))
        choice.infoLines[2] = ActionInfoText(dialog.m_nAction);
}
