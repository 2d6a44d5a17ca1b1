#pragma once

#include "platform/CFile.h"
#include "platform/FileIdentity.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A folder's comma-delimited index file held in memory as a list of lines. Character 0 of a line
// is its mark, "0" or "1"; field 1 (after the first comma) is the entry's name and field 2 a
// date-time "MM/DD/YYYY HH:MM:SS" or a number. A rebuild marks the lines that are still valid and
// Save writes only those, each marked "0" again.
//
// Lines are returned as pointers into the list's own storage; they may be changed in place as
// long as their length stays.
class CCommaDelimit : public CFile
{
public:
    using MessageHandler = std::function<void(const std::string&)>;
    using TickSource = std::function<uint64_t()>;
    using Sleeper = std::function<void(unsigned ms)>;

    // How long a load waits for an index that another workstation holds, and how often it tries.
    static constexpr uint64_t kLockWaitMs = 10500;
    static constexpr unsigned kRetryPauseMs = 500;
    static constexpr size_t kBlockSize = 32786;
    static constexpr size_t kSaveBufferSize = 20000;
    static constexpr const char* kLockedMessage =
        "ERROR:\n\nThe IDX file (%s)\nwas locked for more than 10 seconds.\nWe are continuing without it.";

    CCommaDelimit();
    ~CCommaDelimit() override;

    void SetFileName(const std::string& path) { m_strIndexPath = path; }
    // 1 when the list is usable (a missing index gives an empty one), 0 when it is not.
    int Load();
    // Writes the lines marked "1" through a temporary file that replaces the index; false when
    // nothing was written.
    bool Save();
    // True when Save would write back exactly the text the last Load read (every line marked, none
    // added, changed or moved) and the file is still the one it read: such a save is left out, so
    // other workstations find no new index to read again.
    bool SaveWouldChangeNothing() const;
    // The file's text as the last Load read it; empty when none was read.
    std::string TakeLoadedText() { return std::move(m_strLoadedText); }
    // The file the last Load read, as it was then; none when none was read.
    const std::optional<FILE_IDENTITY>& GetLoadedFile() const { return m_loadedFile; }
    // The mkstemps pattern of Save's temporary file: its ".tmp" end keeps a leftover one (another
    // workstation saving, or a crash) out of every folder scan.
    static std::string TemporaryPattern(const std::string& indexPath) { return indexPath + ".XXXXXX" + kTemporaryEnd; }
    static constexpr const char* kTemporaryEnd = ".tmp";

    int GetCount() const;
    char* GetLine(int index) const;
    void AddLine(const char* text);

    void Sort();
    void SortByName();
    char* Find(const char* line) const;
    char* FindByName(const char* line) const;
    // The first line whose name equals the name, ignoring case.
    void Lookup(const char* name, std::string* line, int* index) const;

    void ClearMarks();
    void SetAllMarks();
    static void MarkLine(char* line);
    static void UnmarkLine(char* line);
    int FindFirstUnmarked();
    int FindFirstMarked();
    int FindNextUnmarked();
    int FindNextMarked();

    // Newest or largest field 2 first, then by name.
    static int CompareLines(const char* a, const char* b);
    static int CompareNames(const char* a, const char* b);

    // Where the "locked" message goes; without a handler it is dropped.
    void SetMessageHandler(MessageHandler handler) { m_showMessage = std::move(handler); }
    // The tick and the pause of the lock wait; the program's own unless a test sets them.
    void SetClock(TickSource tick, Sleeper sleep);

private:
    struct Block
    {
        std::unique_ptr<char[]> data;
        size_t size = 0;
        size_t used = 0;
    };

    void FreeAll();
    bool OpenForLoad();
    int LoadOpened();
    bool GrowLines(size_t capacity);
    int FindMark(int from, char mark);
    char* BinarySearch(const char* key, int (*compare)(const char*, const char*)) const;
    // The line whose order is 0, found by halving the sorted lines on the sign of orderAt(index)
    // (the line looked for against line index); null when there is none.
    template <typename OrderAt>
    char* BinarySearchBy(OrderAt orderAt) const
    {
        int lo = 0;
        int hi = GetCount() - 1;
        while (lo <= hi)
        {
            const int mid = lo + (hi - lo) / 2;
            const int order = orderAt(static_cast<size_t>(mid));
            if (order == 0)
                return m_lines[static_cast<size_t>(mid)];
            if (order < 0)
                hi = mid - 1;
            else
                lo = mid + 1;
        }
        return nullptr;
    }

    std::string m_strIndexPath;
    bool m_bLoading = false;
    std::vector<Block> m_blocks;
    std::string m_strLoadedText;
    std::optional<FILE_IDENTITY> m_loadedFile;
    std::vector<char*> m_lines;
    // The name of each line, in line order, from the last SortByName until lines are added or
    // moved: a look-up by name then reads no line again.
    std::vector<std::string_view> m_names;
    int m_nCursor = 0;
    char m_szEmpty[1] = {'\0'};
    MessageHandler m_showMessage;
    TickSource m_tick;
    Sleeper m_sleep;
};
