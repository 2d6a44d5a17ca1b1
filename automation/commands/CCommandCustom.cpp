/*
 * Runs a command kept in a numbered table of stored commands as if it stood on this playlist line.
 * The line itself holds just the index; Process has the command made through the automation
 * services, keeps it as the child and passes each call on until the child reports done. Name,
 * parameter and time queries use the running child, or a temporary copy when there is none. Since
 * a stored command can itself be a custom one, a nesting count shared by all instances limits how
 * deep Process and GetParameters may go.
 */
#include "automation/commands/CCommandCustom.h"

#include "automation/AutomationServices.h"
#include "automation/commands/CCommandDelayFor.h"
#include "automation/playlist/CPlaylist.h"
#include "automation/commands/CommandTypes.h"

#include <fmt/printf.h>

namespace
{

constexpr int kTypeCustom = 29;

// Holds the program-wide nesting count raised for the length of one call.
struct DepthMark
{
    // The destructor lowers the count on every way out of the caller, early returns included.
    // Copying is barred because a copy would lower it without having raised it.
    DepthMark() { ++CCommandCustom::s_nDepth; }
    ~DepthMark() { --CCommandCustom::s_nDepth; }
    DepthMark(const DepthMark&) = delete;
    DepthMark& operator=(const DepthMark&) = delete;
};

} // namespace

// Index given to newly constructed lines; Edit sets it to the last choice.
int CCommandCustom::s_nDefaultIndex = 0;
int CCommandCustom::s_nDepth = 0;

CCommandCustom::CCommandCustom() : m_nIndex(s_nDefaultIndex) {}

CCommandCustom::~CCommandCustom() = default;

std::unique_ptr<CPlaylistCommand> CCommandCustom::NewStoredCommand() const
{
    // Gives null for an index outside 0 to kEntries - 1 or when the service is not set, so callers
    // have to test the result.
    if (m_nIndex < 0 || m_nIndex >= kEntries)
        return nullptr;
    const AUTOMATION_SERVICES& services = Services();
    return services.NewCustomCommand ? services.NewCustomCommand(m_nIndex, m_pPlaylist) : nullptr;
}

// The returned pointer is owned by m_pChild or by the caller's holder, so the holder must live as
// long as the pointer is used.
CPlaylistCommand* CCommandCustom::StoredCommand(std::unique_ptr<CPlaylistCommand>& holder) const
{
    if (m_pChild)
        return m_pChild.get();
    holder = NewStoredCommand();
    return holder.get();
}

int CCommandCustom::Process(int nLine)
{
    // Tested before DepthMark raises the count: with kMaxDepth calls already open, the next one is
    // refused. The line is then marked done and the deck moves on. A bad index takes the same way
    // out without a log entry.
    if (m_nIndex < 0 || m_nIndex >= kEntries || s_nDepth >= kMaxDepth)
    {
        if (s_nDepth >= kMaxDepth && m_nIndex >= 0 && m_nIndex < kEntries)
            LogEvent(nLine, "ERROR: Custom command recursion limit exceeded! Command aborted!", 1);
        m_bDone = 1;
        Advance();
        m_pChild.reset();
        return 0;
    }
    DepthMark mark;
    // A set m_bDone means no run is in progress, so this call starts one with a new child. While
    // it is 0, later calls skip this block and continue the same child.
    if (m_bDone)
    {
        LogStart(nLine);
        m_pChild = NewStoredCommand();
        if (!m_pChild)
        {
            // Nothing to run in this place: the deck goes on rather than stand on the line.
            Advance();
            return 0;
        }
        m_pChild->LogStart(nLine);
    }
    if (m_pChild)
    {
        // A child that reloads the playlist (Load and Start) takes this line out with the old
        // ones: from then on nothing of this line may be used.
        CPlaylist* const pPlaylist = m_pPlaylist;
        const bool bPlaced = pPlaylist && pPlaylist->GetLine(nLine) == this;
        // Run as an event, the child must leave the deck where it stands too.
        m_pChild->m_bRunningAsEvent = m_bRunningAsEvent;
        m_pChild->Process(nLine);
        // Just locals and the address of this line are used here, as the object may be gone.
        // Leaving the function is still sound because DepthMark touches nothing but the static
        // count.
        if (bPlaced && pPlaylist->GetLine(nLine) != this)
            return 0;
        m_bDone = m_pChild->m_bDone;
    }
    // Dropping the finished child makes the next start fetch the stored command anew.
    if (m_bDone)
        m_pChild.reset();
    return 0;
}

int CCommandCustom::Edit(int*)
{
    const AUTOMATION_SERVICES& services = Services();
    if (!services.ChooseCustomCommand)
        return 0;
    // The chooser works on a copy, so a cancelled choice leaves the line's index and the default
    // unchanged. 1 is returned only after a new choice was taken.
    int nIndex = m_nIndex;
    const std::string file = services.SharedFilesFolder() + "Custom2.dat";
    if (!services.ChooseCustomCommand("Select a Macro Custom Command", file, m_pPlaylist, nIndex))
        return 0;
    m_nIndex = nIndex;
    s_nDefaultIndex = nIndex;
    return 1;
}

void CCommandCustom::Stop(int nLine)
{
    if (m_pChild)
        m_pChild->Stop(nLine);
    // The child is not released here; the next start replaces it, and until then the status text
    // and the remaining time ignore it because m_bDone is set.
    m_bDone = 1;
}

int CCommandCustom::GetType() const
{
    return kTypeCustom;
}

void CCommandCustom::GetName(std::string& text) const
{
    text = "Custom";
}

void CCommandCustom::GetParameters(std::string& text, int nLine)
{
    text.clear();
    if (m_nIndex < 0 || m_nIndex >= kEntries)
        return;
    if (s_nDepth >= kMaxDepth)
    {
        LogEvent(nLine, "ERROR: Custom command recursion limit exceeded! Operation aborted!", 1);
        return;
    }
    // The stored command's GetParameters may come back to this method. An entry 5 that holds a
    // custom command with index 5 would otherwise recurse without end.
    DepthMark mark;
    std::unique_ptr<CPlaylistCommand> holder;
    CPlaylistCommand* pStored = StoredCommand(holder);
    if (!pStored)
        return;
    std::string name;
    std::string parameters;
    pStored->GetName(name);
    pStored->GetParameters(parameters, nLine);
    text = fmt::sprintf("%s : %s", name, parameters);
}

int64_t CCommandCustom::GetEndTime(int nLine)
{
    m_bTimesClearedByPass = false;
    CPlaylistCommand* pPrevious = PreviousLine(nLine);
    int64_t end = pPrevious ? pPrevious->GetEndTime(nLine - 1) : 0;
    std::unique_ptr<CPlaylistCommand> holder;
    // Only a stored delay adds time; other commands pass on the end of the line before. With a
    // previous end of 60000 and a delay of 5000 ms the result is 65000. The type test must stay
    // ahead of the cast to CCommandDelayFor.
    if (CPlaylistCommand* pStored = StoredCommand(holder); pStored && pStored->GetType() == kTypeDelayFor)
        end += static_cast<CCommandDelayFor*>(pStored)->LengthMs();
    m_n64CachedEndTime = end;
    return end;
}

void CCommandCustom::FormatEndTime(std::string& text, int nLine, bool bForce)
{
    std::unique_ptr<CPlaylistCommand> holder;
    CPlaylistCommand* pStored = StoredCommand(holder);
    // Worked out anew on each call, before the base class formats, since the stored command behind
    // the index can change.
    m_bHasTimes = pStored && pStored->GetType() == kTypeDelayFor;
    CPlaylistCommand::FormatEndTime(text, nLine, bForce);
}

void CCommandCustom::GetStatusText(int nLine, std::string& text)
{
    text.clear();
    if (!m_bDone && m_pChild)
        m_pChild->GetStatusText(nLine, text);
}

int CCommandCustom::GetTimeRemainingMS()
{
    return !m_bDone && m_pChild ? m_pChild->GetTimeRemainingMS() : 0;
}

int CCommandCustom::ReadOldRecord(std::span<const uint8_t> data, int& position)
{
    // The field is read through a separate cursor, so position advances by exactly one record size
    // however little of the record is used. The index is not checked here but where it is used.
    int nRead = position;
    m_nIndex = ReadBufferWord(data, nRead);
    position += kOldRecordSize;
    return 1;
}

int CCommandCustom::WriteOldRecord(RecordBuffer& buffer, int& position)
{
    int nField = ReserveOldRecord(buffer, position);
    WriteBufferWord(buffer, nField, static_cast<unsigned>(m_nIndex));
    return 1;
}

int CCommandCustom::ReadTaggedRecord(std::span<const uint8_t> data, int& position, int, int end)
{
    // A record without the index item gives 0, not the default the constructor took from the last
    // edit.
    m_nIndex = 0;
    ClearUnknownItems();
    ReadTaggedItems(data, position, end, [this](uint16_t tag, std::span<const uint8_t> field, int& at) {
        if (tag != kTagIndex)
            return false;
        m_nIndex = ReadBufferWord(field, at);
        return true;
    });
    return 1;
}

int CCommandCustom::WriteTaggedRecord(RecordBuffer& buffer, int& position)
{
    const int nHead = BeginTaggedRecord(buffer, position);
    // Items have to be put between the begin and end calls, which are tied together by nHead.
    PutTaggedWord(buffer, position, kTagIndex, static_cast<unsigned>(m_nIndex));
    EndTaggedRecord(buffer, position, nHead);
    return 1;
}
