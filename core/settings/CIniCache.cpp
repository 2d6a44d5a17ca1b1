// The cache itself: files, sections, keys and the two core string operations.
#include "core/settings/CIniCache.h"

#include "core/files/CFTPFile.h"
#include "core/settings/IniNames.h"
#include "core/TickCount.h"

#include <stdexcept>

namespace
{
// One line of a settings file into the file being loaded. Lines before the first section,
// comments, blank and indented lines carry no keys; the first of two equal keys wins.
void AddLoadedLine(INI_FILE& file, int& currentSection, std::string_view line)
{
    // An empty line counts as a NUL here, which avoids reading line[0] and lets the test below
    // skip it.
    const char first = line.empty() ? '\0' : line[0];
    if (first == '[')
    {
        // A section whose heading appears twice is found again, so its later keys join the earlier
        // ones.
        currentSection = file.FindOrAddSection(IniSectionLineName(line));
        return;
    }
    if (currentSection < 0 || first == '\0' || first == ';' || first == ' ' || first == '\r' ||
        first == '\n' || first == '\t')
        return;
    std::string_view name, value;
    if (!SplitIniKeyLine(line, name, value))
        return;
    INI_SECTION& section = file.sections[currentSection];
    const uint32_t hash = HashIniName(name);
    if (!section.FindKey(name, hash))
        section.AddKey(name, hash, value);
}
} // namespace

CIniCache::CIniCache() : CIniCache(&GetTickCount64Ms) {}

// m_tick is declared before m_nFlushTick and so is initialised first, which the call in the second
// initialiser depends on. The source must be callable, as it is called at once.
CIniCache::CIniCache(TickSource tickSource)
    : m_tick(std::move(tickSource)), m_nFlushTick(m_tick() + kFirstFlushDelayMs)
{
}

void CIniCache::SetTickSource(TickSource tickSource)
{
    // A flush thread still running could be using the old source, so it has to end before the
    // source is replaced.
    WaitForFlush();
    m_tick = std::move(tickSource);
    m_nFlushTick.store(m_tick() + kFirstFlushDelayMs);
}

CIniCache::~CIniCache()
{
    WaitForFlush();
    RemoveAll();
}

// The index holds only until a file is dropped from the cache, since removal shifts those behind
// it.
int CIniCache::GetFileIndex(const std::string& path)
{
    std::unique_lock lock(m_dataMutex);
    return FileIndexLocked(lock, path);
}

void CIniCache::LoadFile(const std::string& path)
{
    GetFileIndex(path);
}

int CIniCache::GetSectionIndex(int fileIndex, std::string_view section)
{
    std::lock_guard lock(m_dataMutex);
    return FileAtLocked(fileIndex).FindOrAddSection(section);
}

INI_SECTION* CIniCache::FindSection(INI_FILE* file, std::string_view section)
{
    return &file->sections[file->FindOrAddSection(section)];
}

uint32_t CIniCache::HashName(std::string_view lowerCaseName)
{
    return HashIniName(lowerCaseName);
}

void CIniCache::UnloadFile(const std::string& path)
{
    std::unique_lock lock(m_dataMutex);
    // A path not yet cached is read first, so the erase has a valid element either way.
    const int index = FileIndexLocked(lock, path);
    m_files.erase(m_files.begin() + index);
}

void CIniCache::RemoveFileAt(int fileIndex)
{
    std::lock_guard lock(m_dataMutex);
    // Called only for its range check, which throws before erase can be given a bad position.
    FileAtLocked(fileIndex);
    // Later files move down by one: after file 1 of 0, 1, 2 is removed, the former 2 is 1.
    m_files.erase(m_files.begin() + fileIndex);
}

void CIniCache::RemoveAll()
{
    std::lock_guard lock(m_dataMutex);
    m_files.clear();
}

bool CIniCache::IsFileDirty(int fileIndex) const
{
    std::lock_guard lock(m_dataMutex);
    return FileAtLocked(fileIndex).dirty;
}

// Returns a copy, so the text stays valid after the lock is released. Even without create, Locate
// adds a missing section in memory, but only an added key marks the file dirty.
std::string CIniCache::ReadText(const Address& at, std::string_view key, std::string_view defaultText,
                                bool create)
{
    const std::string_view name = TrimIniName(key);
    const uint32_t hash = HashIniName(name);
    std::unique_lock lock(m_dataMutex);
    const Located located = Locate(lock, at);
    if (const INI_KEY* found = located.section->FindKey(name, hash))
        return found->value;
    if (create)
    {
        located.section->AddKey(name, hash, defaultText);
        located.file->MarkDirty();
    }
    return std::string(defaultText);
}

void CIniCache::WriteText(const Address& at, std::string_view key, std::string_view value)
{
    const std::string_view name = TrimIniName(key);
    const uint32_t hash = HashIniName(name);
    std::unique_lock lock(m_dataMutex);
    const Located located = Locate(lock, at);
    if (INI_KEY* found = located.section->FindKey(name, hash))
    {
        // Storing an equal value leaves the file's dirty state alone and so causes no write-back.
        // The comparison is exact, so "yes" over "Yes" is a change.
        if (found->value == value)
            return;
        found->value = value;
    }
    else
        located.section->AddKey(name, hash, value);
    located.file->MarkDirty();
}

// A path takes precedence over the file index. A section given by name is added when missing,
// while an unknown section index throws. The returned pointers may be used only while the lock is
// held.
CIniCache::Located CIniCache::Locate(std::unique_lock<std::mutex>& lock, const Address& at)
{
    // This comes before any pointer is taken, because it may release the lock and let other
    // threads change the cache.
    const int fileIndex = at.path ? FileIndexLocked(lock, *at.path) : at.fileIndex;
    INI_FILE& file = FileAtLocked(fileIndex);
    if (!at.bySectionIndex)
        return {&file, &file.sections[file.FindOrAddSection(at.section)]};
    if (at.sectionIndex < 0 || static_cast<size_t>(at.sectionIndex) >= file.sections.size())
        throw std::invalid_argument("settings section index out of range");
    return {&file, &file.sections[at.sectionIndex]};
}

// The lock must be held on entry and is held again on return.
int CIniCache::FileIndexLocked(std::unique_lock<std::mutex>& lock, const std::string& path)
{
    int index = FindFileLocked(path);
    if (index >= 0)
        return index;
    // Read the file without holding the lock, so that other threads are not kept waiting for the
    // disk; whoever appends first wins.
    lock.unlock();
    std::shared_ptr<INI_FILE> file = ReadIniFile(path);
    lock.lock();
    // Another thread may have cached the same path meanwhile. A second entry would split later
    // changes between two copies, so the one read here is discarded.
    index = FindFileLocked(path);
    if (index >= 0)
        return index;
    m_files.push_back(std::move(file));
    return static_cast<int>(m_files.size() - 1);
}

int CIniCache::FindFileLocked(const std::string& path) const
{
    for (int i = static_cast<int>(m_files.size()) - 1; i >= 0; --i)
        if (IniNamesEqual(m_files[i]->path, path))
            return i;
    return -1;
}

// Gives a changeable file even from a const method, because constness does not reach through the
// shared pointer.
INI_FILE& CIniCache::FileAtLocked(int fileIndex) const
{
    if (fileIndex < 0 || static_cast<size_t>(fileIndex) >= m_files.size())
        throw std::invalid_argument("settings file index out of range");
    return *m_files[fileIndex];
}

// Touches no member, which is what lets it run without the lock.
std::shared_ptr<INI_FILE> CIniCache::ReadIniFile(const std::string& path)
{
    auto file = std::make_shared<INI_FILE>();
    file->path = path;
    CFTPFile in;
    // shareDenyNone lets others keep reading and writing the file meanwhile. A file that cannot be
    // opened comes back with its path and no sections, so it is cached and not tried again at each
    // access.
    if (!in.Open(path, CFile::modeRead | CFile::shareDenyNone))
        return file;
    // No section is open yet, so AddLoadedLine skips key lines until the first heading.
    int currentSection = -1;
    std::string line;
    while (in.ReadString(line))
        AddLoadedLine(*file, currentSection, line);
    in.Close();
    return file;
}
