/*
 * Lists the sales documents and opens, prints or files them, usually by way of a copy. Text
 * documents go through the engine's merge, while audio and word processor files are copied or
 * opened as they are. An empty path stands for failure between the steps, so each later step is
 * skipped once one has failed. Launch checks what kind of file it has before the launcher sees it.
 * The free functions build names, lists and the contacts file; the actions class joins them with
 * the engine, the launcher and the user's answers.
 */
#include "sales/links/SalesDocuments.h"

#include "core/ShellOpenCheck.h"
#include "core/CTextFileHeader.h"
#include "core/StoryHeaderFile.h"
#include "platform/PathMap.h"
#include "sales/SalesConfig.h"
#include "sales/SalesEntry.h"
#include "sales/links/CFaxEngine.h"

#include <fmt/printf.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <strings.h>

namespace fs = std::filesystem;

namespace
{

std::string Lower(std::string text)
{
    // The unsigned char parameter keeps bytes above 127 from reaching tolower as negative values,
    // which it does not accept.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Only the name is lower-cased, so the extensions must be given in lower case.
bool HasExtension(const std::string& name, std::initializer_list<const char*> extensions)
{
    const std::string lower = Lower(name);
    return std::any_of(extensions.begin(), extensions.end(),
                       [&](const char* extension) { return lower.ends_with(extension); });
}

// Subfolders are not entered. A folder that cannot be read gives an empty list, because the error
// code ends the loop instead of throwing. Directory order is unspecified, hence the sort, which
// goes by bytes and puts "B" before "a".
std::vector<std::string> ListFiles(const std::string& folder, const std::function<bool(const std::string&)>& keep)
{
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(ResolvePath(folder), error), end; !error && it != end; it.increment(error))
    {
        const std::string name = it->path().filename().string();
        if (it->is_regular_file(error) && keep(name))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A contacts field as a comma-separated file carries it.
std::string CsvField(const std::string& value)
{
    // Plain values go out unquoted. A value with a comma, quote or line break is wrapped in quotes
    // and its own quotes are doubled: Smith "Bob", Jr becomes "Smith ""Bob"", Jr".
    if (value.find_first_of(",\"\r\n") == std::string::npos)
        return value;
    std::string quoted = "\"";
    for (const char c : value)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

bool CopyReplacing(const std::string& from, const std::string& to)
{
    std::error_code error;
    fs::copy_file(ResolvePath(from), ResolvePath(to), fs::copy_options::overwrite_existing, error);
    return !error;
}

std::string FileNameOf(const std::string& path)
{
    return fs::path(path).filename().string();
}

// Cuts at the last dot only, so "spring.offer.txt" gives "spring.offer".
std::string WithoutExtension(const std::string& name)
{
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

} // namespace

namespace SalesDocuments
{

std::vector<std::string> ListFaxDocuments(const std::string& folder)
{
    return ListFiles(folder, [](const std::string& name) { return !HasExtension(name, {".idx", ".exe", ".wav", ".ini"}); });
}

std::vector<std::string> ListTypeDocuments(const std::string& folder, const std::string& prefix, bool bDocOnly)
{
    return ListFiles(folder, [&](const std::string& name) {
        // The prefix has to match in exact letter case, the extensions in any.
        if (HasExtension(name, {".idx", ".exe", ".ini"}) || name.compare(0, prefix.size(), prefix) != 0)
            return false;
        return !bDocOnly || HasExtension(name, {".doc"});
    });
}

std::vector<std::string> EventTexts(const SalesConfig& config, int nCount, const std::string& filter, bool bWholeText)
{
    // The general entry comes first whatever the filter says.
    std::vector<std::string> texts{kGeneral};
    const std::string lowerFilter = Lower(filter);
    // The count is capped at the number of slots, which keeps the index within the array. A slot
    // without a name is skipped but still uses up its number, so the number shown stays the slot
    // index plus one.
    for (int n = 0; n < std::min(nCount, SalesConfig::kEventSlots); ++n)
    {
        const SalesEventSlot& event = config.m_events[static_cast<size_t>(n)];
        if (event.strShortName.empty())
            continue;
        const std::string text = fmt::sprintf("%d %s", n + 1, event.strShortName);
        // With bWholeText the number can match too: "3" finds "3 Derby". An empty filter matches
        // each named event.
        if (Lower(bWholeText ? text : event.strShortName).find(lowerFilter) != std::string::npos)
            texts.push_back(text);
    }
    return texts;
}

int EventIdOfText(const std::string& text)
{
    // The conversion stops at the blank, so "12 Derby" gives 12. Text that does not start with a
    // number gives 0, the same as the general entry.
    return text == kGeneral ? 0 : std::atoi(text.c_str());
}

std::string AccountPart(const std::string& accountName)
{
    std::string part = accountName;
    // The result becomes part of a file name, where a slash would act as a folder separator: "A/B,
    // Inc" turns into "A-B- Inc".
    for (char& c : part)
        if (std::string_view("*/\\?|,\"").find(c) != std::string_view::npos)
            c = '-';
    return part;
}

std::string DatedCopyPath(const std::string& folder, const std::string& accountPart, const std::string& fileName,
                          std::time_t when)
{
    std::tm local{};
    localtime_r(&when, &local);
    // Counts on a dot and three letters at the end: "letter.doc" splits into "letter" and "doc".
    const std::string stem = fileName.size() > 4 ? fileName.substr(0, fileName.size() - 4) : std::string();
    const std::string extension = fileName.size() > 3 ? fileName.substr(fileName.size() - 3) : fileName;
    // The folder must end in a separator, as none is added. Months count from 0 and years from
    // 1900 in tm, hence the corrections. Numbers are not padded, so five past nine gives "9-5",
    // and a second copy within the same minute gets the same path.
    return fmt::sprintf("%s%s-%s-%d-%d-%d-%d-%d.%s", folder, accountPart, stem, local.tm_mon + 1, local.tm_mday,
                        local.tm_year + 1900, local.tm_hour, local.tm_min, extension);
}

bool IsTextDocument(const std::string& path)
{
    const std::string lower = Lower(path);
    return lower.find(".txt") != std::string::npos || lower.find(".rtf") != std::string::npos || lower.ends_with(".htm");
}

bool WriteContactsFile(const std::string& docPath, const SalesEntry& record)
{
    std::string path = docPath;
    // Lower-casing keeps the length, so the position found in the lowered copy also holds in the
    // path itself.
    const size_t doc = Lower(path).find(".doc");
    if (doc == std::string::npos)
        return false;
    path.replace(doc, 4, ".txt");
    std::ofstream out(ResolvePath(path), std::ios::binary | std::ios::trunc);
    out << "Account,Contact Name,Contact Title,Address 1,Address 2,City,State,Zip\r\n";
    // The order must follow the column names in the heading line above, or values land under the
    // wrong heading.
    const std::string fields[] = {GetSalesText(record.szAccountName), GetSalesText(record.szContactName),
                                  GetSalesText(record.szContactTitle), GetSalesText(record.szAddress1),
                                  GetSalesText(record.szAddress2),     GetSalesText(record.szCity),
                                  GetSalesText(record.szState),        GetSalesText(record.szZip)};
    for (size_t n = 0; n < std::size(fields); ++n)
        out << (n ? "," : "") << CsvField(fields[n]);
    out << "\r\n";
    // Closing flushes what is still buffered, so a write error at that point shows in the result
    // too.
    out.close();
    return static_cast<bool>(out);
}

bool IsSafeDocument(const std::string& path)
{
    return CheckForShellOpen(path) == ShellOpenCheck::Plain;
}

} // namespace SalesDocuments

using namespace SalesDocuments;

SalesDocumentActions::SalesDocumentActions(CFaxEngine& engine, ISalesDocumentLauncher& launcher, SalesDocumentUi ui,
                                           std::string tempFolder, std::function<std::time_t()> now)
    : m_engine(engine), m_launcher(launcher), m_ui(std::move(ui)), m_strTempFolder(std::move(tempFolder)),
      m_now(std::move(now))
{
    // A caller can pass its own clock to get predictable names for dated copies.
    if (!m_now)
        m_now = [] { return std::time(nullptr); };
    // A failure is not reported here; copies into the folder then fail and give empty paths. File
    // names are appended directly, so the folder must end in a separator.
    std::error_code ignored;
    fs::create_directories(ResolvePath(m_strTempFolder), ignored);
}

// Both opening and printing pass through here. Any result other than Plain shows a message and
// keeps the file from the launcher, with separate wording for runnable files.
bool SalesDocumentActions::Launch(const std::string& path, bool bPrint)
{
    const ShellOpenCheck check = CheckForShellOpen(path);
    if (check != ShellOpenCheck::Plain)
    {
        m_ui.showMessage(fmt::sprintf(check == ShellOpenCheck::Runnable ? kRefused : kCannotOpen, path));
        return false;
    }
    return bPrint ? m_launcher.Print(path) : m_launcher.Open(path);
}

std::string SalesDocumentActions::MergedCopy(const std::string& path, const std::string& target,
                                             const SalesEntry& record, const SalesConfig& config, int nEventId,
                                             bool bAsForm)
{
    // Turns the merge's yes or no into the path convention the callers test: the target, or empty
    // on failure.
    return m_engine.MergeTemplate(record, config, path, target, nEventId, bAsForm) ? target : std::string();
}

// Returns the path that was opened, which may be a copy, or empty when nothing was. A document
// that is neither text nor audio is opened in place, because the path starts out as the original.
std::string SalesDocumentActions::OpenDocument(const std::string& path, const SalesEntry* pRecord,
                                               const SalesConfig& config, int nEventId, bool bAsForm)
{
    const std::string fileName = FileNameOf(path);
    if (fileName.empty())
    {
        m_ui.showMessage(kNoFile);
        return {};
    }
    // Nothing is copied or written for a program or script.
    if (CheckForShellOpen(path) == ShellOpenCheck::Runnable)
    {
        m_ui.showMessage(fmt::sprintf(kRefused, path));
        return {};
    }
    // Without a record an empty one stands in, so merging and the contacts file need no case of
    // their own.
    const SalesEntry none{};
    const SalesEntry& record = pRecord ? *pRecord : none;
    const std::string account = AccountPart(GetSalesText(record.szAccountName));
    const std::string tempCopy = m_strTempFolder + fileName;
    std::string opened = path;
    if (IsTextDocument(path))
    {
        if (m_engine.FileHasMergeTags(path))
        {
            // A yes asks for a folder and keeps a dated copy there; a no merges into the temporary
            // folder under the file's own name. Cancelling the folder choice ends the whole action
            // without opening anything.
            if (m_ui.askYesNo(fmt::sprintf(kHasTags, fileName)))
            {
                std::string folder;
                if (!m_ui.chooseFolder(2, folder))
                    return {};
                opened = MergedCopy(path, DatedCopyPath(folder, account, fileName, m_now()), record, config, nEventId,
                                    bAsForm);
                // Only a merged .txt copy saved to a chosen folder is offered a story header, not
                // the temporary one.
                if (!opened.empty() && Lower(opened).find(".txt") != std::string::npos)
                    AddStoryHeader(opened);
            }
            else
                opened = MergedCopy(path, tempCopy, record, config, nEventId, bAsForm);
        }
        else
            opened = CopyReplacing(path, tempCopy) ? tempCopy : std::string();
    }
    else if (Lower(path).find(".wav") != std::string::npos)
    {
        std::string folder;
        if (m_ui.askYesNo(fmt::sprintf(kIsAudio, fileName)))
        {
            if (m_ui.chooseFolder(1, folder))
                opened = DatedCopyPath(folder, account, fileName, m_now());
            else
                m_ui.showMessage(kNoSavePath);
        }
        // The folder doubles as a flag: it is still empty after a no, and the audio then goes to
        // the temporary folder.
        if (folder.empty())
            opened = tempCopy;
        if (!CopyReplacing(path, opened))
            opened.clear();
    }
    if (opened.empty())
        return {};
    // Written before the launch so that the data is in place when the document opens. Its result
    // is not used, so a failed write does not stop the launch.
    if (Lower(opened).find(".doc") != std::string::npos)
        WriteContactsFile(opened, record);
    return Launch(opened, false) ? opened : std::string();
}

bool SalesDocumentActions::PrintForRecord(const std::string& path, const SalesEntry& record,
                                          const SalesConfig& config, int nEventId)
{
    // The account goes straight in front of the file name, so copies for different accounts do not
    // replace each other: "Acme" and "letter.doc" give "Acmeletter.doc".
    const std::string target = m_strTempFolder + AccountPart(GetSalesText(record.szAccountName)) + FileNameOf(path);
    // The chosen name may differ from the file's in letter case.
    const std::string source = ResolvePath(path);
    std::string printed;
    if (IsTextDocument(path))
        printed = MergedCopy(source, target, record, config, nEventId, false);
    else if (Lower(path).find(".doc") != std::string::npos && CopyReplacing(source, target))
        printed = target;
    // For a type that is neither text nor .doc the path stays empty, and the result is false
    // without a message.
    return !printed.empty() && Launch(printed, true);
}

bool SalesDocumentActions::PrintAsForm(const std::string& path, const SalesConfig& config, int nEventId)
{
    const std::string target = m_strTempFolder + FileNameOf(path);
    const std::string source = ResolvePath(path);
    std::string printed;
    // Merges with an empty record and the form flag set, as there is no account to take values
    // from.
    if (IsTextDocument(path))
        printed = MergedCopy(source, target, SalesEntry{}, config, nEventId, true);
    else if (Lower(path).find(".doc") != std::string::npos && CopyReplacing(source, target))
        printed = target;
    return !printed.empty() && Launch(printed, true);
}

void SalesDocumentActions::AddStoryHeader(const std::string& path)
{
    CTextFileHeader header;
    // An existing header supplies the starting values, but its slug is replaced by the file name
    // without extension.
    if (CTextFileHeader::HasHeader(path))
        header.ReadFromPath(path);
    header.Slug = WithoutExtension(FileNameOf(path));
    // The editor callback is optional; without one, or when it returns false, the file stays as it
    // is.
    if (!m_ui.editHeader || !m_ui.editHeader(header))
        return;
    if (PutStoryHeaderInFront(path, header) != StoryHeaderWrite::Written)
        m_ui.showMessage(kNoHeader);
}

std::string SalesDocumentActions::AddToEventFolder(const std::string& source, const std::string& docsRoot,
                                                   int nEventId, const std::string& prefix)
{
    const std::string folder = fmt::sprintf("%s%d/", docsRoot, nEventId);
    std::error_code error;
    // A failure here is not checked on its own, since the copy below then fails and gives an empty
    // path.
    fs::create_directories(ResolvePath(folder), error);
    std::string name = FileNameOf(source);
    // Compared without regard to case so the prefix is not doubled: with "ct-", "CT-a.doc" keeps
    // its name and "a.doc" becomes "ct-a.doc". A file already there under that name is
    // overwritten.
    if (strncasecmp(name.c_str(), prefix.c_str(), prefix.size()) != 0)
        name = prefix + name;
    return CopyReplacing(source, folder + name) ? folder + name : std::string();
}
