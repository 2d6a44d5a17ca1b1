#pragma once

#include "sales/SalesEntry.h"

#include <functional>
#include <string>

// The notes file and the old-call file of one account, in the "notes" and "old_call" folders of
// the sales data folder, both named by CSalesUtility::GetNotesFileName. Every workstation shares
// them: the notes are edited by one person at a time, the old-call file is only added to.
class SalesAccountFiles
{
public:
    using MessageHandler = std::function<void(const std::string& text)>;

    static constexpr const char* kNotesBusy = "Note file is being edited by another user";
    static constexpr const char* kCannotCreate = "Could not create %s";
    static constexpr const char* kCannotCopyNotes = "Could not copy old notes file to new notes file";
    static constexpr const char* kCannotCopyOldCalls = "Could not copy old old_call file to new old_call file";
    static constexpr const char* kCannotOpenNotesCopy =
        "Could not open note file.  An attempt has been made\nTo copy your old notes file to a new file\nThis new "
        "file cannot be opened or was never created";
    static constexpr const char* kCannotOpenOldCallCopy =
        "Could not open note file.  An attempt has been made\nTo copy your old old_call file to a new file\nThis "
        "new file cannot be opened or was never created";
    static constexpr const char* kCannotTakeBackOldCall =
        "Could not remove the call that was not saved from old calls file: %s";
    static constexpr const char* kCannotOpenPrintedNotes = "Could not open notes file.";
    // Beside the notes file while it is edited: who edits it, from which process, since when.
    static constexpr const char* kLockSuffix = ".lock";

    enum class Kind
    {
        notes,
        oldCalls,
    };

    // The sales data folder ends with a separator.
    SalesAccountFiles(std::string salesDataFolder, MessageHandler showMessage);

    // The folder, created when missing; it ends with a separator.
    std::string FolderOf(Kind kind) const;
    std::string PathOf(Kind kind, const SalesEntry& record) const;

    // The file's text, each line ended by CR LF. A file left under the account's earlier name is
    // taken over first (copied to the current name; the earlier one deleted once the copy has been
    // read). False after a message; an account without such a file reads as empty text.
    bool ReadAccountFile(Kind kind, const SalesEntry& record, std::string& text);
    // The notes as the account printout reads them: the same, except that a file left under an
    // earlier name stays where it is beside its copy.
    bool ReadNotesForPrintout(const SalesEntry& record, std::string& text);

    // Claims the notes for this person: an exclusive lock file beside them (holder, process, host
    // and time). False after telling the user who has them. A lock of a process of this computer
    // that no longer runs is taken over; a read-only marker without a lock is one an editor left.
    bool BeginNotesEdit(const SalesEntry& record, const std::string& holder);
    // Puts the read-only marker on the notes file while they are claimed (none when there is no
    // file yet).
    void SetNotesMarker(const SalesEntry& record);
    // Clears the marker and removes the lock.
    void EndNotesEdit(const SalesEntry& record);
    // Replaces the notes with the text through a temporary file of the same folder; an empty text
    // removes the notes file. False after telling the user.
    bool WriteNotes(const SalesEntry& record, const std::string& text);

    // Puts the line in front of the account's old-call file, creating the file when there is none
    // (after taking over one under an earlier name), while other writers are kept out. False
    // after telling the user.
    bool PrependOldCallLine(const SalesEntry& record, const std::string& line);
    // Takes a line written to the account's old-call file back out of it, or out of the file that
    // took it over under a new name of the account: its last copy goes (its first when it was put
    // in front), lines others wrote since stay, in the same way; a file left empty is removed.
    // False after telling the user, naming the file, when the file is busy or gone, the line is not
    // there or the file could not be rewritten.
    bool TakeBackOldCallLine(const SalesEntry& record, const std::string& line, bool bPrepended = false);

    // Whether the file carries the read-only marker (no write permission for anyone).
    static bool HasReadOnlyMarker(const std::string& path);

private:
    bool ReadFile(Kind kind, const SalesEntry& record, std::string& text, bool bKeepEarlier,
                  const char* cannotOpenCopy);
    bool TakeOver(Kind kind, const SalesEntry& record, const std::string& path, std::string& earlier);
    enum class Claim
    {
        claimed,
        busy,
        failed,
    };
    Claim ClaimLock(const std::string& lockPath, const std::string& holder, std::string& otherHolder);
    void ShowMessage(const std::string& text) const;

    std::string m_strFolder;
    MessageHandler m_showMessage;
};
