#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <vector>

class CFaxEngine;
class CTextFileHeader;
class SalesConfig;
struct SalesEntry;

// Opens and prints documents the way the desktop does. The program's launcher goes through the
// desktop's opener and the print spooler; tests record what they are asked.
class ISalesDocumentLauncher
{
public:
    virtual ~ISalesDocumentLauncher() = default;
    virtual bool Open(const std::string& path) = 0;
    virtual bool Print(const std::string& path) = 0;
};

// The sales document folders: "general/" and one folder per event under the documents root, the
// names a document type begins with, and the dated copies made for an account.
namespace SalesDocuments
{

inline constexpr const char* kGeneralFolder = "general/";
inline constexpr const char* kGeneral = "General";

// The file names of the folder that the fax chooser lists: no folders, no index, program, audio
// or settings files; sorted.
std::vector<std::string> ListFaxDocuments(const std::string& folder);
// The file names of the folder that begin with the type prefix (all with an empty one); only
// ".doc" files in doc-only mode; never folders, index, program or settings files. Sorted.
std::vector<std::string> ListTypeDocuments(const std::string& folder, const std::string& prefix, bool bDocOnly);

// "General", then "%d %s" (id, short name) of the events with a name among the first count of
// the table. A filter keeps the events whose short name (bWholeText: whose whole text) holds it,
// ignoring case.
std::vector<std::string> EventTexts(const SalesConfig& config, int nCount, const std::string& filter, bool bWholeText);
// The event id of an event text, 0 for "General".
int EventIdOfText(const std::string& text);

// The account name fit for a file name: * / \ ? | , and " become "-".
std::string AccountPart(const std::string& accountName);
// "<folder><account>-<name less 4>-<month>-<day>-<year>-<hour>-<minute>.<last 3>".
std::string DatedCopyPath(const std::string& folder, const std::string& accountPart, const std::string& fileName,
                          std::time_t when);
// A document merged as text: its path holds ".txt" or ".rtf", or ends in ".htm" (compared in
// lower case).
bool IsTextDocument(const std::string& path);
// Writes the one-account contacts file beside a ".doc" document (".doc" becoming ".txt"): the
// column line and the account's line, CR LF ended, fields holding , " CR or LF quoted.
bool WriteContactsFile(const std::string& docPath, const SalesEntry& record);
// A document the desktop may open or print: a plain file that is neither runnable nor a script
// or desktop entry.
bool IsSafeDocument(const std::string& path);

} // namespace SalesDocuments

// What the document actions ask of the user.
struct SalesDocumentUi
{
    std::function<bool(const std::string& question)> askYesNo;
    // The folder chooser (kind 1 audio, 2 text copies); false for Cancel.
    std::function<bool(int nKind, std::string& folder)> chooseFolder;
    std::function<bool(CTextFileHeader& header)> editHeader;
    std::function<void(const std::string& text)> showMessage;
};

// What the documents dialog does with one document: open it (merged for the account, saved as a
// dated copy on request), print it for an account or as a blank form, add it to an event's
// folder.
class SalesDocumentActions
{
public:
    static constexpr const char* kNoFile = "You must select a file";
    static constexpr const char* kHasTags = "%s has Quillaton tags.\nWould you like to save a copy of this file?";
    static constexpr const char* kIsAudio = "%s is an audio file.\nWould you like to save a copy of this file?";
    static constexpr const char* kNoSavePath = "No save path selected.\nFile will be opened from temp path";
    static constexpr const char* kNoHeader = "Unable to save header information";
    static constexpr const char* kRefused = "%s is a program or script and is not opened.";
    static constexpr const char* kCannotOpen = "Could not open %s";

    SalesDocumentActions(CFaxEngine& engine, ISalesDocumentLauncher& launcher, SalesDocumentUi ui,
                         std::string tempFolder, std::function<std::time_t()> now = {});

    // Opens the document for the account (none: an empty record); nEventId -1 for General.
    // The path opened, empty when nothing was.
    std::string OpenDocument(const std::string& path, const SalesEntry* pRecord, const SalesConfig& config,
                             int nEventId, bool bAsForm);
    // Merges a text document with the account, or copies a ".doc", into the temporary folder
    // and prints that; other files are not printed. False when nothing was printed.
    bool PrintForRecord(const std::string& path, const SalesEntry& record, const SalesConfig& config, int nEventId);
    // A text document as a blank form, a ".doc" as it is; other files are skipped.
    bool PrintAsForm(const std::string& path, const SalesConfig& config, int nEventId);
    // Asks for the story header of a saved text copy (slug: the name without its extension) and
    // puts it in front of the text; the copy stays as it was when that fails.
    void AddStoryHeader(const std::string& path);

    // Copies the file into the event's folder of the documents root (made when missing), the
    // name prefixed by the type unless it already begins with it; the new path, or empty.
    static std::string AddToEventFolder(const std::string& source, const std::string& docsRoot, int nEventId,
                                        const std::string& prefix);

private:
    bool Launch(const std::string& path, bool bPrint);
    std::string MergedCopy(const std::string& path, const std::string& target, const SalesEntry& record,
                           const SalesConfig& config, int nEventId, bool bAsForm);

    CFaxEngine& m_engine;
    ISalesDocumentLauncher& m_launcher;
    SalesDocumentUi m_ui;
    std::string m_strTempFolder;
    std::function<std::time_t()> m_now;
};
