#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

// The file work behind the file-log window's story commands: archive copies and their names,
// notices for the wire browser, moves that never replace, the file clipboard "$Clip.dat", the
// rundown archive, the e-mail file and the sender's arguments, the local audio cache and the
// pages of the printed list. Plain files only; the window asks the questions.
namespace FileLogOps
{

// "%02d-%02d-%d" of month, day and year; of hour, minute and (unpadded) second.
std::string ArchiveDate(const std::tm& when);
std::string ArchiveTime(const std::tm& when);
// base.user.date.time + the name's last four characters.
std::string ArchiveName(const std::string& name, const std::string& user, const std::tm& when);
// The archive target in the folder (a separator is put between): with several stories a name that
// is taken is numbered 1..200, and the last resort is the ".1." form.
std::string ArchiveTarget(const std::string& folder, const std::string& name, const std::string& user,
                          const std::tm& when, bool bSeveral);
// Copies the bytes and gives the target the source's modification time; false when either
// cannot be opened or the copy fails.
bool CopyKeepingTime(const std::string& source, const std::string& target);
enum class CopyResult
{
    Copied,
    SameFile,
    Failed,
};
// Copies into a new hidden file beside the target (a name no folder index takes for a story),
// checked for its size and flushed, then renamed over the target: a failed copy leaves the
// target as it was. Refuses a target that is the source itself (the same file by any path).
CopyResult CopyReplacing(const std::string& source, const std::string& target, bool bKeepTime);
// True when both paths name one existing file.
bool IsSameFile(const std::string& first, const std::string& second);

// "%s %c %c\n": the first 25 characters with blanks as "-".
std::string NoticeFirstLine(const std::string& name, char mark1, char mark2);
// Writes folder + name: the first line, the text, then the attached file's lines each with CR LF
// ("NONE" attaches nothing). False when the notice cannot be created.
bool WriteNotice(const std::string& folder, const std::string& name, const std::string& text, char mark1,
                 char mark2, const std::string& attached);
// The copy of a changed or deleted story: "%s z z\n" with the name, then the story's bytes.
bool WriteChangeNotice(const std::string& folder, const std::string& name, const std::string& source);

// Every "SBMT" (case-sensitive) becomes "MOVED".
std::string MovedName(const std::string& name);
enum class MoveResult
{
    Moved,
    TargetExists,
    Failed,
};
// Moves a file without ever replacing one: a rename that refuses an existing target, else a hard
// link and an unlink; across file systems a copy into a new file, checked for its size and
// flushed, before the source goes.
MoveResult MoveNoReplace(const std::string& source, const std::string& target);
// "%s Moved File from %s to %s @ %m/%d/%y %I:%M %p\r\n".
std::string MoveStamp(const std::string& user, const std::string& from, const std::string& to, const std::tm& when);
bool AppendText(const std::string& path, const std::string& text);

// A file name of a folder's story: no separator, no "..", not empty.
bool IsPlainFileName(const std::string& name);
// "$Clip.dat": the folder, then one name a line, CR LF each; written through a temporary file.
bool WriteClipFile(const std::string& path, const std::string& folder, const std::vector<std::string>& names);
// False when it cannot be read. Names that are not plain file names are left out.
bool ReadClipFile(const std::string& path, std::string& folder, std::vector<std::string>& names);

// A slug made usable in a file name: separators and the characters a shell or a mail program
// trips over become "-".
std::string SlugFileName(const std::string& slug);
// "%s%s.%s.%s.%s.%d.txt" with the first number 1..199 whose file does not exist (199 again when
// all do).
std::string ArchiveRundownPath(const std::string& folder, const std::string& slug, const std::string& user,
                               const std::tm& when);
// The e-mail file's name: the slug, "_%H%M%S" and ".txt".
std::string EmailFileName(const std::string& slug, const std::tm& when);
// Creates a new empty e-mail file of that name in the folder, numbered ("_1", "_2", ...) when the
// name is taken, so that a file the sender may still be reading is never overwritten; its path,
// or empty when none can be created.
std::string CreateEmailFile(const std::string& folder, const std::string& slug, const std::tm& when);
std::string SentFromBlock(const std::string& station, const std::string& user, const std::string& path);
// The sender's arguments after its path.
std::vector<std::string> SenderArguments(const std::string& emailFile, const std::string& to,
                                         const std::string& folder, const std::string& home);

// Drops, from the last entry back, every entry equal (ignoring case) to one before it.
void RemoveDuplicatesIgnoringCase(std::vector<std::string>& list);
// The cache's record of the files it copied, so that a purge deletes those only.
constexpr const char* kCacheRecordName = "$LocalCache.lst";
// A regular file of a sound or media type the player takes; anything else a story names in
// brackets stays out of the cache.
bool IsCachedAudio(const std::string& path);
// The copies of the audio files into the cache folder, with each one's ".mtx" beside its source;
// names that are not audio are left out.
std::vector<std::pair<std::string, std::string>> CacheCopies(const std::vector<std::string>& audioFiles,
                                                             const std::string& cacheFolder);
// Adds the names of the copies to the cache's record.
bool RecordCacheCopies(const std::string& cacheFolder, const std::vector<std::pair<std::string, std::string>>& copies);
// Deletes the recorded files of the cache folder and the record; the number deleted.
int PurgeRecordedCopies(const std::string& cacheFolder);

// Rows on each printed page: a page of n lines takes n - 3 rows (the line number ends the page
// when it reaches n - 2).
std::vector<int> RowsPerPage(int rows, int linesPerPage);

} // namespace FileLogOps
