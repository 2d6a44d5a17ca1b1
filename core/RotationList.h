#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

enum class FileShare;

// The text rotation list (".rpl", also ".txt"): lines ended by CR LF, each entry a cut name
// between brackets, and the play-next marker line before the entry that plays next. Every
// reader and writer of rotation lists in the program goes through these helpers, so that the
// marker line and the rewrite stay the same everywhere.

// The play-next marker line, compared whole and with case.
inline constexpr std::string_view kPlayNextMarker = "<!--Quillaton PlayNext -->";
// A list larger than this is not a rotation list.
inline constexpr size_t kMaxRotationListBytes = 100000;
// A legacy ".rot": a header, then fixed-size name records.
inline constexpr size_t kRotHeaderBytes = 768;
inline constexpr size_t kRotRecordBytes = 9;

// The lines of the bytes: ended by LF, a trailing CR removed; a last line without an end counts.
std::vector<std::string> SplitRotationLines(std::string_view bytes);
// The first line of a list must hold only codes 32 to 121 in its first 20 bytes; anything else
// marks a file that is not a rotation list.
bool PassesFirstLineRule(std::string_view line);
// The entry's cut name, when the line is an entry.
bool GetRotationEntry(std::string_view line, std::string& name);
// Index of the last marker line, or -1.
int FindPlayNextMarker(const std::vector<std::string>& lines);
// The list rewritten with its marker right after line nChosen: every line followed by CR LF,
// the old marker line (nOldMarker, -1 for none) left out, no marker after the last line (the
// next pick starts at the top). Other marker lines are copied like any line.
std::string BuildAdvancedList(const std::vector<std::string>& lines, int nOldMarker, int nChosen);
// The names of a legacy ".rot": the 9-byte records after the header, each name the bytes before
// its first NUL; a shorter final piece ends the list.
std::vector<std::string> ReadRotNames(std::string_view bytes);
// The ".rpl" text made from a ".rot": a line "[name.wav]" for each name.
std::string ConvertRotToList(std::string_view bytes);

// A rotation list held open with the sharing that guards its marker between workstations: for
// advancing, no one else may open it at all; for reading, others may read but not write. The
// rewrite happens while the list is held, through a temporary file and a rename where that keeps
// the list's owner and permissions, in place otherwise.
class CRotationListFile
{
public:
    CRotationListFile() = default;
    ~CRotationListFile();
    CRotationListFile(const CRotationListFile&) = delete;
    CRotationListFile& operator=(const CRotationListFile&) = delete;

    // Opens for advancing (read and write, no sharing) or for reading; a refused open is tried
    // again once after waitMs, and then once for reading only. False when all fail.
    bool Open(const std::string& path, bool bForAdvance, int waitMs = 50);
    // Opens once with the given mode and no retries; bCreate makes a missing list (empty) when
    // opening for writing.
    bool OpenOnce(const std::string& path, bool bForWriting, bool bCreate = false);
    // Opens once for a brief look that lets others read and write the list meanwhile.
    bool OpenSharedRead(const std::string& path);
    // The whole file; false when it is larger than the limit or cannot be read.
    bool ReadAll(std::string& bytes, size_t nLimit = kMaxRotationListBytes);
    // Replaces the list's content while it is held; only when it was opened for writing. The
    // list keeps its owner, group and permissions (see ReplaceHeldFile). False, with the reason
    // in pError, when it could not be written.
    bool Replace(const std::string& bytes, std::string* pError = nullptr);
    void Close();

    bool IsOpen() const { return m_fd >= 0; }
    bool IsWritable() const { return m_bWritable; }

private:
    bool OpenWith(const std::string& path, int flags, FileShare share);

    std::string m_strPath;
    int m_fd = -1;
    bool m_bWritable = false;
};

// Adds the entry "[cutName]" at the end of the list, unless a line already names it (letter case
// ignored), holding the list exclusively like an advance does, so neither loses the other's
// change. A missing or empty list starts with "[firstCut]" when one is given. A list in use is
// tried again, tries times in all, waitMs apart. False, with the reason in pError, when the list
// could not be opened, read or written.
bool AppendRotationEntry(const std::string& path, const std::string& cutName, const std::string& firstCut,
                         int tries = 40, int waitMs = 50, std::string* pError = nullptr);
