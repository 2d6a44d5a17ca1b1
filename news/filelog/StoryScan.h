#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CCommaDelimit;
struct stat;
class CTextFileHeader;

// The pieces of a folder refresh that touch every story: the listing with each story's status,
// the lookup of a story's index line, and the quick read of a new story's header. A folder of
// thousands of stories on a busy or shared disk spends its refresh in these.

// Runs work(begin, end) over slices of [0, count) on a few threads, or at once on this one when
// the count is small; returns when every slice is done.
void ForEachSlice(size_t count, const std::function<void(size_t begin, size_t end)>& work);

// The story files of one folder in listing order with their modification times. The folder stays
// open until the next List, so that each story is reached by its name alone.
class CStoryListing
{
public:
    CStoryListing() = default;
    ~CStoryListing();
    CStoryListing(const CStoryListing&) = delete;
    CStoryListing& operator=(const CStoryListing&) = delete;

    // False when the folder cannot be listed. Without bStatus the stories' status is left to be
    // read when each story is opened (a folder whose stories are all new).
    bool List(const std::string& folder, bool bStatus = true);
    size_t Count() const { return m_stories.size(); }
    const char* Name(size_t i) const { return m_names.data() + m_stories[i].nameOffset; }
    std::string_view NameView(size_t i) const { return {Name(i), m_stories[i].nameLength}; }
    uint32_t Time(size_t i) const { return m_stories[i].time; }
    // Read-only as core's IsReadOnlyFile has it: the owner may not write.
    bool ReadOnly(size_t i) const { return m_stories[i].readOnly; }
    // The open folder, for openat and its kin; -1 before a successful List.
    int FolderFd() const;
    bool HasStatus(size_t i) const { return m_stories[i].hasStatus; }
    // Takes the status of the opened story; false for a folder.
    bool SetStatus(size_t i, const struct stat& status);
    // Reads the story's status now; false when it is gone or a folder.
    bool ReadStatus(size_t i);

private:
    struct STORY
    {
        uint32_t nameOffset = 0;
        uint32_t nameLength = 0;
        uint32_t time = 0;
        bool readOnly = false;
        bool hasStatus = false;
    };
    void Close();

    void* m_dir = nullptr;
    std::string m_names;
    std::vector<STORY> m_stories;
};

// The lines of a loaded index by name and time, for many lookups in a row. Each line's fields are
// read once; the lookups give the line that the index's own binary search finds.
class CIndexLookup
{
public:
    // Reads the lines of the index; false when some line's time is not a plain number (another
    // writer's date form), for which only the index's own search knows the order.
    bool Build(const CCommaDelimit& index);
    char* Find(std::string_view name, uint32_t time) const;

private:
    struct KEY
    {
        uint32_t time = 0;
        std::string_view name;
        char* line = nullptr;
    };
    std::vector<KEY> m_keys;
};

enum class HeaderBytes
{
    Header,     // the header was read
    NoHeader,   // the file has no header
    Incomplete, // the header runs past the bytes given
};

// Reads a story header from the first bytes of its file as the header's own file reader does;
// whole tells that the bytes are the entire file.
HeaderBytes ParseHeaderBytes(const char* data, size_t size, bool whole, CTextFileHeader& header);

// Opens a story of the open folder for reading, sharing with everybody, and reads its header and
// archive attribute in one read; false when that is not enough (the file cannot be opened or has
// a header longer than the first read), for the full reader to deal with.
// The opened file's status goes to status.
bool ReadStoryHeaderAt(int folderFd, const char* name, CTextFileHeader& header, bool& archive, struct stat& status);
