/*
 * Brings the shared running order of a folder into step with the stories it holds, rebuilds the
 * rundown's rows from it and moves a story up or down. ReadRundownOrder merges file, memory and
 * folder, then calls ReloadRundownRows; MoveCurrentLine reads the order again before it swaps two
 * entries and saves. The order is worked on under the process-wide mutex and the rundown lock,
 * taken in that sequence, and m_RowMutex is added for the time the row lists change. A row key
 * holds the position in the order in its upper half and the index line number in its lower half.
 */
#include "news/filelog/CFileLogFolder.h"

#include "core/DescriptorIo.h"
#include "platform/FileShare.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unordered_map>
#include <unistd.h>

// The merge of the shared running order with the folder's stories, the rundown's rows and moves.

namespace
{

// Only A to Z are folded; other bytes, such as those of accented letters, stay as they are and
// must match exactly.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

bool EqualIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && Lower(a) == Lower(b);
}

// The merge ends a story's name with its kind, unlike the index, which finds the kind anywhere.
bool EndsWithStoryKind(const std::string& name)
{
    if (name.size() < 4)
        return false;
    const std::string end = Lower(name.substr(name.size() - 4));
    return end == ".txt" || end == ".rtf" || end == ".rpl" || end == ".htm" || end == ".srp";
}

// The files of the folder (no folders) in listing order; false when the folder cannot be listed.
bool ListFiles(const std::string& folder, std::vector<std::string>& names)
{
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    // The forms that take an error code do not throw. When an error ends the loop, the names found
    // so far stay in the list, so the result has to be checked before they are relied on.
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error))
    {
        std::error_code kindError;
        // When the kind cannot be determined, is_directory gives false and the entry counts as a
        // file.
        if (!it->is_directory(kindError))
            names.push_back(it->path().filename().string());
    }
    return !error;
}

// The order file's names: a line ends at LF; one CR and any trailing blanks are not part of it.
std::vector<std::string> SplitOrder(const std::string& text)
{
    std::vector<std::string> names;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        // The last line may lack its LF; "a.txt\r\nb.txt" gives both names.
        if (end == std::string::npos)
            end = text.size();
        std::string name = text.substr(start, end - start);
        while (!name.empty() && (name.back() == '\r' || name.back() == ' ' || name.back() == '\t'))
            name.pop_back();
        // Blank lines are dropped, so they take no position in the order.
        if (!name.empty())
            names.push_back(std::move(name));
        start = end + 1;
    }
    return names;
}

// One name during the merge. An entry from the order starts with both flags false and gets
// inFolder once the listing shows it; a story the order lacks is added with both flags true. An
// entry still without inFolder at the end is dropped.
struct MergeEntry
{
    std::string name;
    bool inFolder = false;
    bool isNew = false;
};

// Seconds and nanoseconds go into one number, so two writes within the same second can still be
// told apart: 1 s and 5 ns give 1000000005.
int64_t ModificationTime(const struct stat& st)
{
    return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

} // namespace

// Returns true when the order differs from what was known. False also covers a failed read, so a
// caller that needs to tell the two apart must look at m_bOrderRead.
bool CFileLogFolder::ReadRundownOrder(const std::string& path)
{
    // The mutex is recursive, so a thread that already holds it, as MoveCurrentLine does, can take
    // it again.
    std::lock_guard<std::recursive_mutex> guard(RundownMutex());
    Log(fmt::sprintf("CFileLogView::ReadRundownOrder Locking Mutex for %s. ", path));
    Log(fmt::sprintf("CFileLogView::ReadRundownOrder is starting for %s", path));
    // A read that is entered again while one is under way does nothing but stop the search.
    if (m_bReadingOrder)
    {
        Log(fmt::sprintf("CFileLogView::ReadRundownOrder Killing Search for %s", path));
        m_bKillSearch = true;
        return false;
    }
    m_bReadingOrder = true;
    // Set again only near the end, after a full merge. The early exits below leave it false, which
    // keeps MoveCurrentLine from saving an order that was not read.
    m_bOrderRead = false;
    bool changed = false;
    const bool locked = LockRundown(false, true);
    // The common way out from here on. A return that went round it would leave the rundown locked
    // and m_bReadingOrder set, and later reads would then give up at the test above.
    const auto finish = [&] {
        if (locked)
        {
            Log(fmt::sprintf("CFileLogView::ReadRundownOrder Unlocking Rundown for %s.", path));
            UnLockRundown();
        }
        Log(fmt::sprintf("CFileLogView::ReadRundownOrder Updating ListCtrl window for %s.", path));
        m_bReadingOrder = false;
        Log(fmt::sprintf("CFileLogView::ReadRundownOrder Ending for %s.", path));
        return changed;
    };
    if (!locked)
    {
        Log(fmt::sprintf("CFileLogView::ReadRundownOrder Unable to lock Rundown for %s", path));
        return finish();
    }

    struct stat st{};
    // An empty file is treated like a missing one. A new order is written when no leftover
    // temporary file can be adopted in its place.
    if ((::stat(path.c_str(), &st) != 0 || st.st_size == 0) && !AdoptOrphanedTemporary(path))
    {
        Log(fmt::sprintf("CFileLogView::ReadRundownOrder No Rundown file, so we are writing one for %s", path));
        // An order still held in memory is kept; the merge below adds what the folder has.
        if (m_RundownOrder.empty())
        {
            std::vector<std::string> files;
            ListFiles(m_strFolder, files);
            for (const std::string& name : files)
                if (IsStoryName(name))
                    m_RundownOrder.push_back(Lower(name));
        }
        m_bOrderWritePending = !WriteRundownOrderInt(path);
        Log(fmt::sprintf("CFileLogView::ReadRundownOrder No Rundown file, writing one complete for %s", path));
    }

    Log(fmt::sprintf("CFileLogView::ReadRundownOrder Opening Rundown file for %s", path));
    const uint64_t start = m_owner.Tick();
    int fd = -1;
    // Another station may hold the file for a moment, so the open is tried again until
    // kOrderWaitMs has passed.
    while ((fd = OpenShared(path, O_RDONLY, FileShare::DenyNone)) < 0 && m_owner.Tick() - start < kOrderWaitMs)
    {
        Log(fmt::sprintf("CFileLogView::ReadRundownOrder Unable to open Rundown file for %s Waiting.", path));
        m_owner.Sleep(kOrderRetryMs);
    }
    if (fd < 0)
    {
        // The order in memory was neither read nor merged now: it must not replace the shared one.
        Log(fmt::sprintf("CFileLogView::ReadRundownOrder Unable to open rundown file for %s. Reason: %u. Creating a "
                         "new one.",
                         path, static_cast<unsigned>(errno)));
        return finish();
    }

    // The status is taken from the open descriptor, so it belongs to the very file that is read
    // below, even if the name is given to another file meanwhile.
    const bool statusRead = ::fstat(fd, &st) == 0;
    if (!statusRead)
        Log(fmt::sprintf("CFileLogView::ReadRundownOrder We can't read the file status, therefore assume that the "
                         "Rundown file date and size has been modified for %s.",
                         path));
    // A recorded size of 0 means that no status has been kept yet, so a first read does not count
    // as a change on this ground. Size and time are both compared, since an edit can leave the
    // size as it was.
    changed = !statusRead || (m_nOrderFileSize != 0 && (static_cast<uint32_t>(st.st_size) != m_nOrderFileSize ||
                                                        ModificationTime(st) != m_OrderFileTime));
    if (statusRead)
        Log(fmt::sprintf(changed ? "CFileLogView::ReadRundownOrder Rundown file date and size has been modified for %s."
                                 : "CFileLogView::ReadRundownOrder Rundown file date and size have not been modified "
                                   "for %s.",
                         path));

    int selIndex = -1;
    std::string selName;
    // The selection is taken before the order is replaced, because its row number is looked up in
    // the old order.
    GetSelectedStory(selIndex, selName);
    // With an order in memory and an unchanged file, the names in memory are used and the file's
    // content is not read.
    const bool fromFile = m_RundownOrder.empty() || changed;
    std::vector<std::string> fileOrder;
    if (fromFile)
    {
        std::string text(statusRead ? static_cast<size_t>(st.st_size) : 0, '\0');
        // The text is cut to the bytes actually read, in case the file was shorter than its status
        // said.
        text.resize(ReadAll(fd, text.data(), text.size()));
        fileOrder = SplitOrder(text);
    }
    ::close(fd);
    Log(fmt::sprintf("CFileLogView::ReadRundownOrder Rundown file closed for %s.", path));

    std::vector<MergeEntry> entries;
    for (const std::string& name : fromFile ? fileOrder : m_RundownOrder)
        entries.push_back({name, false, false});

    Log(fmt::sprintf("CFileLogView::ReadRundownOrder Comparing directory for %s.", path));
    std::vector<std::string> files;
    if (!ListFiles(m_strFolder, files))
    {
        // A folder that cannot be listed would drop every story from the shared order.
        changed = false;
        return finish();
    }
    std::unordered_map<std::string, size_t> firstEntry;
    // Running backwards lets the first of several equal names win: with a name at 0 and 2 the map
    // ends with 0. The entry at 2 never gets inFolder and so drops out of the order.
    for (size_t i = entries.size(); i-- > 0;)
        firstEntry[Lower(entries[i].name)] = i;
    for (const std::string& name : files)
    {
        if (!EndsWithStoryKind(name))
            continue;
        const auto found = firstEntry.find(Lower(name));
        if (found != firstEntry.end())
            entries[found->second].inFolder = true;
        else
        {
            // A story the order does not know. It is flagged so that the loops below can put it
            // ahead of the others.
            entries.push_back({name, true, true});
            changed = true;
        }
    }
    Log(fmt::sprintf("CFileLogView::ReadRundownOrder Comparing directory complete for %s.", path));

    // New stories come first in listing order, then the known ones in their old order. With B, A,
    // C in the order and A, B, D in the folder the result is D, B, A: C has no file any more and
    // is dropped.
    std::vector<std::string> merged;
    for (const MergeEntry& entry : entries)
    {
        if (entry.isNew)
            merged.push_back(entry.name);
        changed = changed || entry.isNew || !entry.inFolder;
    }
    for (const MergeEntry& entry : entries)
        if (entry.inFolder && !entry.isNew)
            merged.push_back(entry.name);
    if (!changed && !m_RundownOrder.empty())
        changed = merged != m_RundownOrder;

    if (changed)
        Log(fmt::sprintf("CFileLogView::ReadRundownOrder Clearing local Rundown Order for %s.", path));
    Log(fmt::sprintf("CFileLogView::ReadRundownOrder Delete InUse for %s.", path));
    if (changed || m_RundownOrder.empty())
    {
        Log(fmt::sprintf("CFileLogView::ReadRundownOrder Moving temp Rundown array to main array for %s.", path));
        m_RundownOrder = merged;
    }
    if ((changed || m_nOrderFileSize == 0) && statusRead)
    {
        // The size is cut to 32 bits here and in the comparison above, so both sides are cut
        // alike.
        m_nOrderFileSize = static_cast<uint32_t>(st.st_size);
        m_OrderFileTime = ModificationTime(st);
    }
    // An order whose write failed is written by the next read, whatever that read finds.
    if (changed || m_bOrderWritePending)
    {
        Log(fmt::sprintf("CFileLogView::ReadRundownOrder Writing new Rundown to file for %s.", path));
        m_bOrderWritePending = !WriteRundownOrderInt(path);
    }
    m_bOrderRead = true;

    // The rows are rebuilt even for an unchanged order, because their keys hold index line
    // numbers, which can differ after the index has changed.
    ReloadRundownRows(path);
    if (m_bRundown && !selName.empty())
    {
        Log(fmt::sprintf("CFileLogView::ReadRundownOrder Restoring Selection for %s.", path));
        RestoreSelection(selIndex, selName);
    }
    Log(fmt::sprintf(changed ? "CFileLogView::ReadRundownOrder order changed for %s."
                             : "CFileLogView::ReadRundownOrder order not changed for %s.",
                     path));
    return finish();
}

// Row k is the k-th name of the order that has an index line.
void CFileLogFolder::ReloadRundownRows(const std::string& path)
{
    Log(fmt::sprintf("CFileLogView::ReadRundownOrder Reloading ListCtrl for %s.", path));
    std::unordered_map<std::string, int> lineOfName;
    // Counting down means that of several lines with the same name the one with the lowest number
    // is kept.
    for (int n = m_pFileIndex->GetCount(); n-- > 0;)
    {
        const std::string line = m_pFileIndex->GetLine(n);
        const size_t first = line.find(',');
        const size_t second = first == std::string::npos ? first : line.find(',', first + 1);
        // The name is the second field, between the first two commas; a line with fewer commas is
        // passed over.
        if (second != std::string::npos)
            lineOfName[Lower(line.substr(first + 1, second - first - 1))] = n;
    }
    std::lock_guard<std::mutex> guard(m_RowMutex);
    m_RowKeys.clear();
    ++m_nRowFill;
    m_RowCellTexts.clear();
    m_RowTimes.clear();
    for (size_t i = 0; i < m_RundownOrder.size(); ++i)
    {
        const auto found = lineOfName.find(Lower(m_RundownOrder[i]));
        // A name without an index line gets no row but keeps its place in the order, so a row
        // number can be lower than the position in the key.
        if (found == lineOfName.end())
            continue;
        m_RowKeys.push_back((static_cast<uint64_t>(i) << 32) | static_cast<uint32_t>(found->second));
        m_RowTimes.push_back(static_cast<uint32_t>(LineTimeMs(m_pFileIndex->GetLine(found->second))));
    }
}

// Row numbers are taken as positions of the order: after a move the selected row is where the
// moved story will be once the rows are reloaded.
void CFileLogFolder::GetSelectedStory(int& index, std::string& name)
{
    index = -1;
    name.clear();
    // A selection made in another folder says nothing about this one. On the first call no folder
    // is remembered yet, and that counts as the same folder.
    const bool otherFolder = !m_strLastFolder.empty() && m_strLastFolder != m_strFolder;
    // While a search is active the rows are in flux, so no selection is reported: the index stays
    // -1 and the name empty.
    if (m_bRundown && !otherFolder && !m_bSearchActive)
    {
        index = GetSelectedItem();
        if (index >= 0 && static_cast<size_t>(index) < m_RundownOrder.size())
            name = m_RundownOrder[static_cast<size_t>(index)];
    }
    m_strLastFolder = m_strFolder;
}

void CFileLogFolder::RestoreSelection(int& index, const std::string& name)
{
    if (!m_bRundown || name.empty())
        return;
    const auto found = std::find(m_RundownOrder.begin(), m_RundownOrder.end(), name);
    // When the story has left the order, the first row is selected.
    index = found == m_RundownOrder.end() ? 0 : static_cast<int>(found - m_RundownOrder.begin());
    m_nSelectedRow = index;
}

// Goes through a copy of the keys and compares the second field of each row's index line, ignoring
// case. Returns the first matching row, or -1 when there is none.
int CFileLogFolder::FindRowByName(const std::string& name) const
{
    const std::vector<uint64_t> keys = GetRowKeys();
    for (size_t row = 0; row < keys.size(); ++row)
    {
        const std::string line = GetIndexLine(keys[row]);
        const size_t first = line.find(',');
        const size_t second = first == std::string::npos ? first : line.find(',', first + 1);
        if (second != std::string::npos && EqualIgnoringCase(line.substr(first + 1, second - first - 1), name))
            return static_cast<int>(row);
    }
    return -1;
}

// Moves the selected story by delta rows. The name of the story is noted, the order is read again,
// and the swap takes place only when that read found no change; otherwise the user gets a message
// and a refresh is requested.
void CFileLogFolder::MoveCurrentLine(int delta)
{
    Log("CFileLogView::MoveCurrentLine Begin MoveCurrentLine.");
    // A call that comes before the pause is over is ignored, which limits how fast a held key can
    // move a story.
    if (m_owner.Tick() < m_nNextMoveAllowed)
        return;
    m_nNextMoveAllowed = m_owner.Tick() + kMoveRepeatMs;
    // The process-wide order mutex is taken before the rundown lock, as a read takes them.
    std::lock_guard<std::recursive_mutex> guard(RundownMutex());
    const bool locked = LockRundown(false, true);
    const int rows = static_cast<int>(GetRowKeys().size());
    const int selected = GetSelectedItem();
    // The first row cannot go up and the last cannot go down; a missing selection or lock also
    // ends the move here.
    if (locked && selected >= 0 && selected < rows && !(delta < 0 && selected == 0) &&
        !(delta > 0 && selected == rows - 1))
    {
        // The name is kept because reading the order again rebuilds the rows, and the story may
        // then stand at another row number.
        const std::string name = GetRowText(GetRowKeys()[static_cast<size_t>(selected)], 0);
        Log(fmt::sprintf("Moving line %u for %s", static_cast<unsigned>(selected), m_strFolder));
        if (ReReadRundownOrder())
        {
            if (m_owner.Hooks.MessageBoxCaptioned)
                m_owner.Hooks.MessageBoxCaptioned(kRundownChangedText, kRundownChangedCaption);
            m_bRefreshRequested = true;
        }
        // An order that could not be read now must not be moved in and written over the shared one.
        else if (!m_bOrderRead)
            Log(fmt::sprintf("CFileLogView::MoveCurrentLine The rundown could not be read for %s.", m_strFolder));
        else if (const int row = FindRowByName(name);
                 row >= 0 && row + delta >= 0 && row + delta < static_cast<int>(GetRowKeys().size()))
        {
            // Both the row and its target were checked against the rebuilt rows, whose number may
            // differ from the count taken at the start.
            const int target = row + delta;
            {
                std::lock_guard<std::mutex> rowGuard(m_RowMutex);
                uint64_t& keyA = m_RowKeys[static_cast<size_t>(target)];
                uint64_t& keyB = m_RowKeys[static_cast<size_t>(row)];
                const uint64_t a = keyA;
                const uint64_t b = keyB;
                // The positions come from the keys, not from the row numbers, because names
                // without an index line leave gaps between the rows' positions.
                std::swap(m_RundownOrder[a >> 32], m_RundownOrder[b >> 32]);
                keyA = (b & ~uint64_t{0xFFFFFFFFu}) | (a & 0xFFFFFFFFu);
                keyB = (a & ~uint64_t{0xFFFFFFFFu}) | (b & 0xFFFFFFFFu);
            }
            // The order is saved while the rundown lock is still held, so no station that respects
            // the lock can write between the read and this save. The row mutex has been released
            // by then.
            SaveRundownOrder();
            if (FindRowByName(name) >= 0)
                m_nSelectedRow = target;
            m_nNextAutoRefresh = m_owner.Tick();
            // The pause is counted afresh from the end of the move, since reading and saving may
            // have used up the first one.
            m_nNextMoveAllowed = m_owner.Tick() + kMoveRepeatMs;
        }
    }
    // No path returns between taking the lock and this point, so a lock that was obtained is given
    // back here.
    if (locked)
        UnLockRundown();
    Log("CFileLogView::MoveCurrentLine End MoveCurrentLine.");
}
