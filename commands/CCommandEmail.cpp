/*
 * Sends the message a playlist line describes, and loads and stores that line in an old
 * fixed-width layout and a tagged one. Process picks one of three mail routes from the program's
 * setting; the route logs how it went, and the line is finished either way. Aliases are looked up
 * in the address book file when the Outlook or engine route runs, so edits to the book count from
 * the next send. On those two routes names in brackets in the text become attachments after
 * passing one shared filter. New lines take their texts from a static set that outlives each line.
 */
#include "commands/CCommandEmail.h"

#include "automation/AutomationServices.h"
#include "commands/CommandTexts.h"
#include "commands/MessageCommandFiles.h"
#include "commands/MessageCommandServices.h"
#include "core/records/TaggedRecord.h"
#include "core/TextEncodings.h"
#include "platform/CFile.h"
#include "platform/PathMap.h"
#include "platform/Processes.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>

namespace
{

constexpr const char* kUnableToOpen = "Error - Unable to open %s.";
constexpr const char* kNoAliasFile = "Unable to open Email Alias file.";

// The folder's real path with one '/' at its end; empty when it does not exist.
std::string CanonicalFolder(const std::string& folder)
{
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(ResolvePath(folder), error);
    return error ? std::string() : FolderWithSeparator(real.string());
}

} // namespace

std::string AddressBookPath(const std::string& homeFolder)
{
    return FolderWithSeparator(homeFolder) + "Email/Address.dat";
}

bool FindAliasAddresses(const std::string& bookPath, const std::string& alias, std::string& addresses)
{
    // Cleared before the read, so a false return leaves no old list behind. An empty list with
    // true means the alias is unknown or its entry holds nothing.
    addresses.clear();
    std::string book;
    if (!ReadMessageFile(bookPath, book))
        return false;
    for (const std::string& line : SplitTextLines(book))
    {
        const size_t first = line.find(';');
        // A line starting with ";" has no alias and is passed over, so an empty alias finds
        // nothing.
        if (first == std::string::npos || first == 0)
            continue;
        const size_t second = line.find(';', first + 1);
        if (second == std::string::npos || line.compare(0, first, alias) != 0)
            continue;
        // For "news;ann,bob;x" first is 4 and second is 12, so 7 characters from position 5 give
        // "ann,bob".
        addresses = line.substr(first + 1, second - first - 1);
        return true;
    }
    return true;
}

std::vector<std::string> FindBracketedNames(const std::string& text)
{
    std::vector<std::string> names;
    for (size_t start = 0; start < text.size();)
    {
        std::string name;
        int nOpening = -1;
        int nClosing = -1;
        const bool bFound = FindBracketedText(std::string_view(text).substr(start), name, &nOpening, &nClosing);
        // Both positions are reset to -1 on each pass; a closing position still negative means no
        // further pair, which ends the loop.
        if (nClosing < 0)
            break;
        // An empty pair is passed over like any other.
        if (bFound)
            names.push_back(name);
        // The search saw only the rest of the text, so its position counts from start: with start
        // 4 and nClosing 2 the next search begins at 7. The extra 1 also makes each pass move
        // forward.
        start += static_cast<size_t>(nClosing) + 1;
    }
    return names;
}

bool IsWaveName(const std::string& name)
{
    if (name.size() <= 4)
        return false;
    std::string tail = name.substr(name.size() - 4);
    // tolower is undefined for negative values other than EOF, so the unsigned char parameter is
    // needed for bytes above 127.
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return tail == ".wav";
}

CCommandEmail::TEXTS& CCommandEmail::LastConfirmed()
{
    // One set for the whole run, made on the first call. Callers get a reference, so the editors
    // write into it directly.
    static TEXTS texts;
    return texts;
}

// The texts are copied, so changing this line leaves the shared set alone. The services pointer
// may be null; otherwise it is only borrowed and must outlive the command.
CCommandEmail::CCommandEmail(const MESSAGE_COMMAND_SERVICES* pServices)
    : m_texts(LastConfirmed()), m_pMessageServices(pServices)
{
}

const MESSAGE_COMMAND_SERVICES& CCommandEmail::Message() const
{
    // Stands in for a null pointer, so callers test the single member they need and not the
    // pointer. It is static because a reference to it is returned.
    static const MESSAGE_COMMAND_SERVICES none;
    return m_pMessageServices ? *m_pMessageServices : none;
}

std::string CCommandEmail::HomeFolder() const
{
    return FolderWithSeparator(Services().GetHomeFolder());
}

void CCommandEmail::GetParameters(std::string& text, int)
{
    if (m_bAliasBased)
    {
        text = fmt::sprintf("%s to %s %s", m_texts.strFile, m_texts.strAlias, m_texts.strFolder);
        return;
    }
    const std::string* pServer = Message().pSmtpServer;
    text = fmt::sprintf("To:%s Subject:%s From:%s, Server:%s", m_texts.strTo, m_texts.strSubject, m_texts.strFrom,
                        pServer ? *pServer : std::string());
}

// The routes return nothing: their failures reach only the log, and the line is marked done and
// the deck advanced even then, so a failed mail does not hold up the playlist. Only the engine
// route can send a text kept in the line; the other two work from strFile and strAlias.
int CCommandEmail::Process(int nLine)
{
    LogStart(nLine);
    LogEvent(nLine, fmt::sprintf("%s being sent to %s %s.", m_texts.strFile, m_texts.strAlias, m_texts.strFolder), 1);
    // Without a route setting the engine is used. A setting with an unknown value is different: it
    // shows a message and sends nothing.
    const int32_t nRoute = Message().pMailRoute ? *Message().pMailRoute : kMailRouteEngine;
    switch (nRoute)
    {
    case kMailRouteProgram: SendThroughProgram(nLine); break;
    case kMailRouteOutlook: SendThroughOutlook(nLine); break;
    case kMailRouteEngine: SendThroughEngine(nLine); break;
    default: Services().Message("Invalid email mode set in user ini.", ""); break;
    }
    m_bDone = 1;
    Advance();
    return 1;
}

void CCommandEmail::SendThroughProgram(int nLine)
{
    CFile source;
    // Opened with a request to keep writers out, so the text should not change while it is being
    // copied.
    if (!source.Open(m_texts.strFile, CFile::modeRead | CFile::shareDenyWrite))
    {
        LogEvent(nLine, fmt::sprintf(kUnableToOpen, m_texts.strFile), 1);
        return;
    }
    const std::string home = HomeFolder();
    std::error_code error;
    // The error is not looked at: a Temp folder that is already there is no error, and one that
    // could not be made shows up when the copy fails.
    std::filesystem::create_directory(ResolvePath(home + "Temp"), error);
    const size_t slash = m_texts.strFile.find_last_of("/\\");
    // Keeps the last part of the path with a "/" in front, whichever slash the path uses:
    // "docs/news.txt" becomes "/news.txt", and with the home folder "/srv/" the copy is
    // "/srv/Temp/news.txt".
    const std::string name = slash == std::string::npos ? "/" + m_texts.strFile : "/" + m_texts.strFile.substr(slash + 1);
    const std::string copy = home + "Temp" + name;
    if (!CopyOpenFile(source, copy))
    {
        LogEvent(nLine, fmt::sprintf(kUnableToOpen, copy), 1);
        return;
    }
    source.Close();
    const std::string program = home + "Pelvorn.exe";
    const std::vector<std::string> args = {program, "File=\"" + copy + "\"", "To=" + m_texts.strAlias,
                                           "Folder=" + m_texts.strFolder, "Root=" + home};
    int nError = 0;
    // A start function from the services takes the place of the direct start. It gets the home
    // folder as it is, while the direct start gets the resolved path. In both cases 0 means
    // started.
    if (Message().StartProgram)
        nError = Message().StartProgram(args, home);
    else
        RunProgramArguments(args, ResolvePath(home), &nError);
    // The program sends on its own: that it started is all this line knows.
    LogEvent(nLine, nError != 0 ? "Unable to spawn Pelvorn.exe." : "Email handed to Pelvorn.exe for sending.", 1);
}

// The service, the address book and the text file are checked in this order, and the first one
// missing is logged and ends the send before anything is handed over.
void CCommandEmail::SendThroughOutlook(int nLine)
{
    if (!Message().SendThroughOutlook)
    {
        LogEvent(nLine, "Error - Outlook e-mail is not available on this system.", 1);
        return;
    }
    std::string addresses;
    if (!FindAliasAddresses(AddressBookPath(HomeFolder()), m_texts.strAlias, addresses))
    {
        LogEvent(nLine, kNoAliasFile, 1);
        return;
    }
    std::string body;
    if (!ReadMessageFile(m_texts.strFile, body))
    {
        LogEvent(nLine, fmt::sprintf(kUnableToOpen, m_texts.strFile), 1);
        return;
    }
    // One attachment a line of the text: its first bracketed name.
    std::vector<std::string> names;
    for (const std::string& line : SplitTextLines(body))
    {
        std::string name;
        // Only the first name counts: a line with a.txt and b.txt in brackets passes on a.txt
        // alone, while SendThroughEngine takes both through FindBracketedNames.
        if (FindBracketedText(line, name))
            names.push_back(name);
    }
    const std::string subject = Message().pOutlookSubject ? *Message().pOutlookSubject : "Automation Email Command";
    const OutlookSend result = Message().SendThroughOutlook(addresses, subject, body, Attachments(nLine, names));
    if (result == OutlookSend::NotAvailable)
        LogEvent(nLine, "Error - Outlook e-mail is not available on this system.", 1);
    else
        LogEvent(nLine, result == OutlookSend::Sent ? "Email sent successfully." : "Error - Email was not sent.", 1);
}

void CCommandEmail::SendThroughEngine(int nLine)
{
    // Copies: running the line never changes what it stores.
    std::string to = m_texts.strTo;
    std::string body = m_texts.strText;
    // A storage based line skips this block and sends strTo and strText as stored.
    if (m_bAliasBased)
    {
        std::string addresses;
        if (!FindAliasAddresses(AddressBookPath(HomeFolder()), m_texts.strAlias, addresses))
        {
            LogEvent(nLine, kNoAliasFile, 1);
            return;
        }
        // Alias addresses are added to strTo and do not replace it: "ann" with the list "bob,cy"
        // gives "ann,bob,cy". An empty list adds no stray comma.
        if (!addresses.empty())
            to = to.empty() ? addresses : to + "," + addresses;
        // The file's text takes the place of strText in the local body only.
        if (!ReadMessageFile(m_texts.strFile, body))
        {
            LogEvent(nLine, fmt::sprintf(kUnableToOpen, m_texts.strFile), 1);
            return;
        }
    }
    const std::vector<std::string> attachments = Attachments(nLine, FindBracketedNames(body));
    // Without a mail service the call is skipped and the result is logged just like a refused
    // send.
    const bool bSent = Message().SendMailMessage &&
                       Message().SendMailMessage(to, m_texts.strCc, m_texts.strBcc, m_texts.strSubject, body, attachments);
    LogEvent(nLine, bSent ? "Email sent successfully." : fmt::sprintf("Error - Email to %s was not sent.", to), 1);
}

// A name that is turned down never stops the message; it is left out and the rest go on. Order is
// kept, and a name given twice is listed twice.
std::vector<std::string> CCommandEmail::Attachments(int nLine, const std::vector<std::string>& names)
{
    std::vector<std::string> attachments;
    for (const std::string& name : names)
    {
        // Tested before the file is looked for, so a wave name is left out without a log entry,
        // even when no such file exists.
        if (IsWaveName(name))
        {
            // Cuts are converted by the notepad's mail, not here: only their folder is made ready.
            std::error_code error;
            const std::string user = FolderWithSeparator(Services().UserFolder ? Services().UserFolder() : std::string());
            // With no user folder the text may be empty or a lone "/", and tempdocs would then be
            // made outside any user's folder.
            if (!user.empty() && user != "/")
                std::filesystem::create_directories(ResolvePath(user + "tempdocs"), error);
            continue;
        }
        std::error_code error;
        if (!std::filesystem::is_regular_file(ResolvePath(name), error))
        {
            // A bracketed word in a message is often no file at all.
            LogEvent(nLine, fmt::sprintf("Attachment %s was not found and was not sent.", name), 1);
            continue;
        }
        // Comes after the existence test, so a plain word in brackets is logged as not found and
        // not as lying outside the folders.
        if (!IsAllowedAttachment(name))
        {
            LogEvent(nLine, fmt::sprintf("Attachment %s lies outside the station's folders and was not sent.", name), 1);
            continue;
        }
        attachments.push_back(name);
    }
    return attachments;
}

bool CCommandEmail::IsAllowedAttachment(const std::string& path) const
{
    std::error_code error;
    // canonical follows links and removes "..", so a link inside an allowed folder is judged by
    // the place it points to.
    const std::string real = std::filesystem::canonical(ResolvePath(path), error).string();
    // error must be tested first, because is_regular_file sets it anew.
    if (error || !std::filesystem::is_regular_file(real, error))
        return false;
    // The home folder is allowed even when the services name no folders.
    std::vector<std::string> folders = {HomeFolder()};
    if (Message().AttachmentFolders)
        for (const std::string& folder : Message().AttachmentFolders())
            folders.push_back(folder);
    return std::any_of(folders.begin(), folders.end(), [&real](const std::string& folder) {
        const std::string canonical = CanonicalFolder(folder);
        // The "/" at the end of canonical matters: "/srv/home/" does not match "/srv/home2/a.txt".
        // The size test drops a missing folder, whose empty text would match every path, and the
        // root "/", which would do the same.
        return canonical.size() > 1 && real.compare(0, canonical.size(), canonical) == 0;
    });
}

int CCommandEmail::ReadOldRecord(std::span<const uint8_t> data, int& position)
{
    // Too little data returns 0 with the position and the texts untouched.
    if (static_cast<size_t>(position) + kOldRecordSize > data.size())
        return 0;
    const uint8_t* p = data.data() + position;
    // The fields follow each other without gaps: file in bytes 0 to 25, alias in 26 to 41, folder
    // in 42 to 51. WriteOldRecord uses the same offsets, so the two must change together.
    m_texts.strFile = FixedFieldText(p, 26);
    m_texts.strAlias = FixedFieldText(p + 26, 16);
    m_texts.strFolder = FixedFieldText(p + 42, 10);
    position += kOldRecordSize;
    return 1;
}

int CCommandEmail::WriteOldRecord(RecordBuffer& buffer, int& position)
{
    const int nStart = ReserveOldRecord(buffer, position);
    const auto put = [&buffer](int nAt, const std::string& text, size_t nMax) {
        // Each limit is one less than its field, 25 of 26, 15 of 16 and 9 of 10, so a text never
        // reaches the field's last byte. A 30 character file name is stored as its first 25. The
        // other six texts and both flags have no place in this layout.
        WriteBufferBytes(buffer, nAt, text.data(), static_cast<int>(std::min(text.size(), nMax)));
    };
    put(nStart, m_texts.strFile, kOldFileLength);
    put(nStart + 26, m_texts.strAlias, kOldAliasLength);
    put(nStart + 42, m_texts.strFolder, kOldFolderLength);
    return 1;
}

int CCommandEmail::ReadTaggedRecord(std::span<const uint8_t> data, int& position, int, int end)
{
    // A new line already holds the last confirmed texts, so everything is emptied first; otherwise
    // an item absent from the record would keep a value from another line.
    m_texts = {};
    m_bStorageBased = 0;
    m_bAliasBased = 0;
    ClearUnknownItems();
    // Indexed by tag, so the order must match kTagFile to kTagText here and in WriteTaggedRecord.
    std::string* const texts[] = {&m_texts.strFile, &m_texts.strAlias, &m_texts.strFolder,
                                  &m_texts.strTo,   &m_texts.strFrom,  &m_texts.strCc,
                                  &m_texts.strBcc,  &m_texts.strSubject, &m_texts.strText};
    ReadTaggedItems(data, position, end, [&](uint16_t tag, std::span<const uint8_t> field, int& at) {
        // The test also keeps the index within the nine entries. A tag that fits no branch returns
        // false to ReadTaggedItems.
        if (tag <= kTagText)
            *texts[tag] = ReadBufferString(field, at, static_cast<int>(field.size()) - at);
        else if (tag == kTagAliasBased)
            m_bAliasBased = ReadBufferWord(field, at) != 0;
        else if (tag == kTagStorageBased)
            m_bStorageBased = ReadBufferWord(field, at) != 0;
        else
            return false;
        return true;
    });
    // A record with neither flag set is sorted by its To text: one holding just a file and an
    // alias becomes alias based, one with a To text storage based.
    if (!m_bStorageBased && !m_bAliasBased)
    {
        m_bAliasBased = m_texts.strTo.empty();
        m_bStorageBased = !m_bAliasBased;
    }
    return 1;
}

int CCommandEmail::WriteTaggedRecord(RecordBuffer& buffer, int& position)
{
    const int nHead = BeginTaggedRecord(buffer, position);
    const std::string* const texts[] = {&m_texts.strFile, &m_texts.strAlias, &m_texts.strFolder,
                                        &m_texts.strTo,   &m_texts.strFrom,  &m_texts.strCc,
                                        &m_texts.strBcc,  &m_texts.strSubject, &m_texts.strText};
    // Tags 0 to 8 are written in turn, empty texts included. The numbers end up in stored records,
    // so renumbering the tags would make existing ones read into the wrong texts.
    for (uint16_t tag = kTagFile; tag <= kTagText; ++tag)
        PutTaggedString(buffer, position, tag, *texts[tag]);
    PutTaggedWord(buffer, position, kTagAliasBased, m_bAliasBased ? 1u : 0u);
    PutTaggedWord(buffer, position, kTagStorageBased, m_bStorageBased ? 1u : 0u);
    EndTaggedRecord(buffer, position, nHead);
    return 1;
}
