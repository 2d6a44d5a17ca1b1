// The deck's files: the playlist file in its tagged and legacy layouts, the default and hand-over
// files read at start-up, and the one-line play-state file from which a restarted deck resumes.
#include "automation/playlist/CPlaylist.h"

#include "automation/playlist/CPlaylistLoader.h"
#include "automation/commands/CreatePlaylistCommand.h"
#include "automation/commands/CommandTypes.h"
#include "automation/playlist/IPlaylistView.h"
#include "automation/playlist/PlaylistFileRecords.h"
#include "core/files/CFTPFile.h"
#include "core/CFileName.h"
#include "platform/CFile.h"
#include "platform/PathMap.h"
#include "platform/WriteFileReplacing.h"

#include <fmt/printf.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <string_view>

namespace
{

constexpr size_t kMaxPlayStateLine = 299;
// The second line of the play state of a running deck whose current line has not started yet: a
// deck back from a crash runs that line as a first airing, not as a repeat of one on air.
constexpr char kNotStartedMark[] = "not started";
// The second line of the play state while a Load and Start renames the new playlist's file over
// the default one: the name of that file; the state after the hand-over follows.
constexpr char kHandOverMark[] = "handing over ";
// Between the default file's name and the process and number of a file prepared beside it.
constexpr char kPreparedSeparator[] = ".";
constexpr char kEncodedComma[] = "%2C";
constexpr char kEncodedPercent[] = "%25";

// Writes the bytes to a new file at the path and syncs them; false when not written whole.
bool WriteFileSynced(const std::string& path, const std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool bWritten = true;
    for (size_t done = 0; bWritten && done < bytes.size();)
    {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        bWritten = n > 0;
        done += bWritten ? static_cast<size_t>(n) : 0;
    }
    bWritten = ::fsync(fd) == 0 && bWritten;
    return ::close(fd) == 0 && bWritten;
}

// Reads every record of the file into new lines; false for a file that is empty, counts no
// line, or whose records run past its end. An append stops at the first Skip record.
bool ParsePlaylistFile(std::span<const uint8_t> data, bool bAppend, CPlaylist* pOwner, LOADED_PLAYLIST& loaded)
{
    int nCount = 0;
    const bool bWhole = WalkPlaylistFileRecords(data, loaded.bTagged, nCount, [&](const PLAYLIST_FILE_RECORD& record) {
        if (bAppend && record.nType == kTypeSkip)
            return false;
        if (static_cast<int>(loaded.lines.size()) >= kPlaylistLines)
        {
            ++loaded.nDropped;
            return true;
        }
        std::unique_ptr<CPlaylistCommand> pLine = ReadPlaylistFileRecord(data, record, loaded.bTagged);
        pLine->m_pPlaylist = pOwner;
        pLine->m_bDone = 1;
        loaded.lines.push_back(std::move(pLine));
        return true;
    });
    return bWhole && nCount != 0;
}

// A comma in the name would shift the fields, so it is written as "%2C"; "%" itself is written as
// "%25" so that a name holding "%2C" comes back as it was. Other names are written unchanged.
std::string EncodePlayStateName(const std::string& name)
{
    std::string encoded;
    for (const char c : name)
        encoded += c == ',' ? std::string(kEncodedComma) : c == '%' ? std::string(kEncodedPercent) : std::string(1, c);
    return encoded;
}

// The fields of a line split at commas; runs of commas count as one separator.
std::vector<std::string> SplitPlayStateFields(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    while (start < line.size())
    {
        const size_t end = std::min(line.find(',', start), line.size());
        if (end > start)
            fields.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

int ParseInt(const std::string& text)
{
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

int FlagOrZero(int value)
{
    return value == 0 || value == 1 ? value : 0;
}

// What a play state written while a hand-over was not known to be in place holds: the state the
// default file on disk went with, the name of the file coming into place beside it, and the
// deck's state on the lines of that file.
struct HAND_OVER_MARK
{
    std::string before;
    std::string name;
    std::string after;
};

std::optional<HAND_OVER_MARK> ReadHandOverMark(const std::string& text)
{
    const size_t nLineEnd = std::min(text.size(), text.find_first_of("\r\n"));
    const size_t nMark = std::min(text.size(), text.find_first_not_of("\r\n", nLineEnd));
    if (text.compare(nMark, std::strlen(kHandOverMark), kHandOverMark) != 0)
        return std::nullopt;
    const size_t nName = nMark + std::strlen(kHandOverMark);
    const size_t nNameEnd = std::min(text.size(), text.find_first_of("\r\n", nName));
    return HAND_OVER_MARK{text.substr(0, nLineEnd), text.substr(nName, nNameEnd - nName),
                          text.substr(std::min(text.size(), text.find_first_not_of("\r\n", nNameEnd)))};
}

// How the put into place of a hand-over's file went, as its job last left it.
enum : int
{
    kHandOverTrying,
    kHandOverInPlace,
    kHandOverRefused,
};
constexpr uint64_t kHandOverRetryMs = 1000;

// The play state with the deck running or stopped on every state it holds (a hand-over's mark
// aside).
std::string StateRunning(std::string text, bool bRunning)
{
    for (size_t nLine = 0; nLine < text.size();)
    {
        const size_t nEnd = std::min(text.size(), text.find('\n', nLine));
        const size_t nFlag = text.find(',', nLine) + 1;
        if (text.compare(nLine, std::strlen(kHandOverMark), kHandOverMark) != 0 && nFlag > 0 && nFlag < nEnd)
            text[nFlag] = bRunning ? '1' : '0';
        nLine = nEnd + 1;
    }
    return text;
}

} // namespace

std::string DecodePlayStateName(const std::string& name)
{
    std::string decoded;
    for (size_t at = 0; at < name.size(); ++at)
    {
        const std::string_view rest = std::string_view(name).substr(at, 3);
        if (rest == kEncodedComma || rest == kEncodedPercent)
        {
            decoded += rest == kEncodedComma ? ',' : '%';
            at += 2;
            continue;
        }
        decoded += name[at];
    }
    return decoded;
}

std::string CPlaylist::DefaultFileName() const
{
    return fmt::sprintf("%s$PLAY3%u.DAT", m_strFolder, static_cast<unsigned>(m_nDeck));
}

std::string CPlaylist::HandOverFileName() const
{
    return fmt::sprintf("%s$PLAY3%uB.DAT", m_strFolder, static_cast<unsigned>(m_nDeck));
}

std::string CPlaylist::PlayStateFileName() const
{
    return fmt::sprintf("%sWinPlayState%d.DAT", m_strFolder, m_nDeck);
}

std::string CPlaylist::FileBytes(const std::string& path)
{
    bool bTagged = m_services.UseNewPlaylistFileFormat() || m_bTaggedFormat;
    const int nUnfit = bTagged ? -1 : FirstLineUnfitForOldRecord();
    if (nUnfit >= 0)
    {
        // The legacy record would cut the line (a Load and Start name, say), and the cut line
        // would fail later; both layouts load, so the whole file goes tagged.
        bTagged = true;
        TraceLine(fmt::sprintf("Playlist %s saved in the new file format: line %d does not fit the old one.", path,
                               nUnfit + 1));
    }
    RecordBuffer buffer;
    buffer.reserve(200000);
    int position = 0;
    if (bTagged)
        WriteBufferBytes(buffer, position, kPlaylistFileMagic, sizeof(kPlaylistFileMagic));
    WriteBufferWord(buffer, position, static_cast<unsigned>(GetLineCount()));
    for (const std::unique_ptr<CPlaylistCommand>& pLine : m_Commands)
    {
        if (bTagged)
        {
            pLine->WriteTaggedRecord(buffer, position);
            continue;
        }
        WriteBufferWord(buffer, position, static_cast<unsigned>(pLine->GetType()));
        const int nRecord = position;
        pLine->WriteOldRecord(buffer, position);
        // Every line fills its 52 bytes, so that the file stays readable record by record.
        buffer.resize(static_cast<size_t>(nRecord + CPlaylistCommand::kOldRecordSize), 0);
        position = nRecord + CPlaylistCommand::kOldRecordSize;
    }
    buffer.resize(static_cast<size_t>(position));
    return std::string(buffer.begin(), buffer.end());
}

int CPlaylist::Save(const std::string& path)
{
    // A temporary file renamed over the target: a crash or a full disk leaves the old file whole.
    if (!WriteFileReplacing(path, FileBytes(path)))
    {
        m_services.Message(fmt::sprintf("Unable to Save to %s", path), "");
        return 0;
    }
    return 1;
}

int CPlaylist::FirstLineUnfitForOldRecord() const
{
    for (size_t n = 0; n < m_Commands.size(); ++n)
        if (!m_Commands[n]->FitsOldRecord())
            return static_cast<int>(n);
    return -1;
}

struct CPlaylist::HAND_OVER_FILE
{
    std::string path;
    std::atomic<int> outcome{kHandOverTrying};
    // The writer's number of the newest job queued for the file: its outcome is the one that
    // counts. The deck's thread's own.
    uint64_t nNewestJob = 0;
    // The file has been seen on disk: it stays there until its rename, so a state naming it holds.
    std::atomic<bool> bOnDisk{false};
    // The state to write while the file is not known on disk: the one before the hand-over, with
    // the mark of the hand-over it superseded, if any.
    std::string before;
    // The lines the file holds, and the hand-over this one supersedes until a state names this
    // file: the writer's thread's own once the first job is queued.
    std::shared_ptr<const std::string> pWritten;
    std::shared_ptr<HAND_OVER_FILE> pSuperseded;
};

std::string CPlaylist::StateWhileHandingOver(const std::shared_ptr<HAND_OVER_FILE>& pFile, std::string marked,
                                             bool bRunning)
{
    bool bBefore = false;
    for (const HAND_OVER_FILE* pAt = pFile.get(); pAt && !pAt->bOnDisk.load(); pAt = pAt->pSuperseded.get())
    {
        marked = pAt->before;
        bBefore = true;
    }
    // Made while the deck ran the load: a deck stopped since comes back stopped.
    return bBefore && !bRunning ? StateRunning(std::move(marked), false) : marked;
}

int CPlaylist::SaveToDefault()
{
    if (m_strFolder.empty())
        return 0;
    const uint8_t bTagged = m_bTaggedFormat;
    m_bTaggedFormat = 1;
    const std::string path = DefaultFileName();
    std::string bytes = FileBytes(path);
    m_bTaggedFormat = bTagged;
    // The default file still holds the lines before a hand-over: a state on disk says these lines
    // are in the hand-over's file, so they go there, and from there into place.
    if (m_pHandOver)
    {
        m_pHandOverBytes = std::make_shared<const std::string>(std::move(bytes));
        PutHandOverFile();
        return 1;
    }
    // Written and synced by the play-state writer, after a hand-over's rename still to come, so
    // that the deck's thread never waits for the disk; a failure is told on a later tick.
    m_stateWriter.Then([path, bytes = std::move(bytes), pFailed = m_pDefaultSaveFailed] {
        if (!WriteFileReplacing(path, bytes))
            pFailed->store(true);
    });
    return 1;
}

int CPlaylist::PutPreparedDefault(LOADED_PLAYLIST& loaded, const std::string& before, bool bLoadLine)
{
    const std::string prepared = std::move(loaded.strPreparedDefault);
    loaded.strPreparedDefault.clear();
    if (prepared.empty() || m_strFolder.empty())
        return SaveToDefault();
    // The load starts the deck: its Load line says running, also when it was single-stepped or
    // ended a segue (stopped until the load), so that a deck killed before the new lines are in
    // place comes back on it running and loads again. Any other line the deck stood on says
    // stopped: coming back running there would air the old lines.
    const std::string line = StateRunning(before.substr(0, before.find('\n')), bLoadLine);
    // The file of an earlier hand-over still not in place gives way to this one; the default file
    // on disk still goes with the state before that one.
    auto pFile = std::make_shared<HAND_OVER_FILE>();
    if (m_pHandOver)
        pFile->pSuperseded = m_pHandOver;
    else
    {
        m_strHandOverBefore = line;
        m_bHandOverBeforeRuns = bLoadLine;
    }
    pFile->before = PlayStateText(line);
    m_pHandOver = std::move(pFile);
    m_pHandOver->path = prepared;
    m_pHandOver->pWritten = loaded.pPreparedBytes;
    m_pHandOverBytes = std::move(loaded.pPreparedBytes);
    m_n64HandOverRetry = 0;
    m_bHandOverTold = false;
    PutHandOverFile();
    return 1;
}

void CPlaylist::PutHandOverFile()
{
    const std::string target = ResolvePath(DefaultFileName());
    const std::string statePath = PlayStateFileName();
    // The state SavePlayState would write now: it need not write it again.
    std::string state;
    if (!m_bSuppressPlayStateSave)
    {
        state = PlayStateText(PlayStateLine());
        m_strSavedPlayStatePath = statePath;
        m_strSavedPlayState = state;
    }
    // The state takes the place of an older one not yet written: a retry of that must not come
    // after it. One it did not write is still tried.
    const auto put = [pFile = m_pHandOver, pBytes = m_pHandOverBytes, target, statePath, state] {
        HAND_OVER_FILE& file = *pFile;
        const auto There = [&file] {
            struct stat info;
            return ::lstat(file.path.c_str(), &info) == 0;
        };
        // Lines saved since, or a file that did not reach the disk when it was prepared: written
        // whole or not at all, as a state on disk may already name it.
        if (pBytes && (pBytes != file.pWritten || !There()) && WriteFileReplacing(file.path, *pBytes))
            file.pWritten = pBytes;
        // A state naming a file that is not there would read as a hand-over done.
        if (!There())
        {
            file.outcome.store(kHandOverRefused);
            return false;
        }
        file.bOnDisk.store(true);
        const bool bStateWritten = !state.empty() && WriteFileReplacing(statePath, state);
        if ((state.empty() || bStateWritten) && file.pSuperseded)
            std::remove(std::exchange(file.pSuperseded, nullptr)->path.c_str());
        // Renamed once the state names it and it holds the newest lines; refused, it is kept.
        const bool bInPlace = (state.empty() || bStateWritten) && (!pBytes || pBytes == file.pWritten) &&
                              std::rename(file.path.c_str(), target.c_str()) == 0;
        file.outcome.store(bInPlace ? kHandOverInPlace : kHandOverRefused);
        return bStateWritten;
    };
    m_pHandOver->nNewestJob = m_stateWriter.Then(put, state.empty() ? std::string() : statePath);
}

void CPlaylist::CheckHandOver()
{
    // A job queued since (a save) may still fail: only the newest job's outcome ends the hand-over.
    if (!m_pHandOver || m_stateWriter.Done() < m_pHandOver->nNewestJob)
        return;
    const int outcome = m_pHandOver->outcome.load();
    if (outcome == kHandOverInPlace)
    {
        m_pHandOver.reset();
        m_pHandOverBytes.reset();
        m_strHandOverBefore.clear();
        m_n64HandOverRetry = 0;
        m_bHandOverTold = false;
        return;
    }
    if (outcome != kHandOverRefused)
        return;
    // Told once; the deck plays on and its lines are kept in the hand-over's file meanwhile.
    if (!std::exchange(m_bHandOverTold, true))
        m_pDefaultSaveFailed->store(true);
    const uint64_t now = m_services.GetTick();
    if (m_n64HandOverRetry == 0)
        m_n64HandOverRetry = now + kHandOverRetryMs;
    else if (now >= m_n64HandOverRetry)
    {
        m_n64HandOverRetry = 0;
        PutHandOverFile();
    }
}

std::string CPlaylist::PlayStateText(const std::string& line) const
{
    if (!m_pHandOver)
        return line;
    // The Load line before the hand-over is the line a kill with the hand-over's file unreadable
    // comes back on: running while the deck runs, stopped once it has stopped, as the deck's own
    // line says, whether the file is on disk or not.
    const std::string before = m_bHandOverBeforeRuns
                                   ? StateRunning(m_strHandOverBefore, SaysRunning())
                                   : m_strHandOverBefore;
    return before + "\n" + kHandOverMark + m_pHandOver->path.substr(m_pHandOver->path.rfind('/') + 1) +
           "\n" + line;
}

std::string CPlaylist::SettleHandOver(const std::string& text)
{
    const std::optional<HAND_OVER_MARK> mark = ReadHandOverMark(text);
    if (!mark)
        return text;
    const std::string target = ResolvePath(DefaultFileName());
    const size_t nFolderEnd = target.rfind('/') + 1;
    // Only a file beside the default one, named after it, is looked at or removed.
    if (!mark->name.starts_with(target.substr(nFolderEnd) + kPreparedSeparator) ||
        mark->name.find('/') != std::string::npos || mark->after.empty())
        return mark->before;
    const std::string prepared = target.substr(0, nFolderEnd) + mark->name;
    // The rename is the one step that takes the file away: gone, it is in place.
    struct stat info;
    if (::lstat(prepared.c_str(), &info) != 0 && errno == ENOENT)
        return mark->after;
    // Not renamed (killed before, or refused): the file holds the lines the state after goes
    // with. It is put in place now; refused again, the deck runs its lines and keeps trying.
    if (Load(prepared, false, nullptr))
    {
        if (std::rename(prepared.c_str(), target.c_str()) != 0)
        {
            m_pHandOver = std::make_shared<HAND_OVER_FILE>();
            m_pHandOver->path = prepared;
            m_pHandOver->outcome.store(kHandOverRefused);
            m_pHandOver->bOnDisk.store(true);
            m_strHandOverBefore = mark->before;
            // Said running, it is the Load line of a running deck.
            const std::vector<std::string> fields = SplitPlayStateFields(mark->before);
            m_bHandOverBeforeRuns = fields.size() > 1 && FlagOrZero(ParseInt(fields[1])) == 1;
        }
        return mark->after;
    }
    // Unreadable: the lines stay the default file's; the state on disk says so before the file
    // goes, or a second kill would read it as put in place.
    if (WriteFileReplacing(PlayStateFileName(), mark->before))
        std::remove(prepared.c_str());
    return mark->before;
}

std::string CPlaylist::PrepareDefaultFile(std::shared_ptr<const std::string> pBytes)
{
    static std::atomic<unsigned> s_nPrepared{0};
    const std::string path =
        fmt::format("{}{}{}-{}", ResolvePath(DefaultFileName()), kPreparedSeparator, ::getpid(), ++s_nPrepared);
    m_stateWriter.Then([path, pBytes = std::move(pBytes)] {
        // Synced, not renamed: the hand-over renames it. A file not written whole is not left.
        if (!WriteFileSynced(path, *pBytes))
            std::remove(path.c_str());
    });
    return path;
}

void CPlaylist::RemoveStalePreparedFiles() const
{
    const std::string target = ResolvePath(DefaultFileName());
    const std::string prefix = target.substr(target.rfind('/') + 1) + kPreparedSeparator;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(target.substr(0, target.rfind('/') + 1), error))
    {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix))
            continue;
        // Only a file of a program no longer running: one of a running copy may be its hand-over.
        const pid_t pid = static_cast<pid_t>(std::strtol(name.c_str() + prefix.size(), nullptr, 10));
        if (pid > 0 && pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH &&
            !(m_pHandOver && entry.path() == m_pHandOver->path))
            std::remove(entry.path().c_str());
    }
}

void CPlaylist::DropPreparedDefaultFile(const std::string& path)
{
    if (!path.empty())
        m_stateWriter.Then([path] { std::remove(path.c_str()); });
}

int CPlaylist::Load(const std::string& path, bool bAppend, int* pInsertAt)
{
    // The deck's own default file is read as its last save left it.
    if (!m_strFolder.empty() && ResolvePath(path) == ResolvePath(DefaultFileName()))
        m_stateWriter.Wait();
    std::vector<uint8_t> data;
    if (!ReadPlaylistFileBytes(path, data) || data.empty())
        return 0;
    LOADED_PLAYLIST loaded;
    if (!ParsePlaylistFile(data, bAppend, this, loaded))
        return 0;
    if (!bAppend)
        return PutLoaded(path, loaded);
    TraceDropped(path, loaded.nDropped);
    // An append keeps the playlist's layout, only widening it: a legacy part must not make a
    // tagged playlist save in the layout that cuts names and drops unknown items.
    m_bTaggedFormat |= loaded.bTagged ? 1 : 0;
    CommitLoaded(loaded.lines, true, pInsertAt);
    return 1;
}

void CPlaylist::TraceDropped(const std::string& path, int nDropped)
{
    if (nDropped > 0)
        TraceLine(fmt::sprintf("Playlist %s: %d lines past line %d were dropped.", path, nDropped, kPlaylistLines));
}

int CPlaylist::PutLoaded(const std::string& path, LOADED_PLAYLIST& loaded)
{
    TraceDropped(path, loaded.nDropped);
    m_bTaggedFormat = loaded.bTagged ? 1 : 0;
    CommitLoaded(loaded.lines, false, nullptr);
    m_strName = CFileName(path).GetFileName();
    m_bModified = 0;
    m_nCurrentCommand = 0;
    if (m_pView)
    {
        m_pView->RedrawRows(0, kPlaylistLines - 1);
        m_pView->DeselectAll();
        m_pView->ShowLine(0);
    }
    if (m_services.HomeFolder)
        CFTPFile().CreateDirectoryPath(m_services.GetHomeFolder() + "Confirm");
    return 1;
}

void CPlaylist::CommitLoaded(std::vector<std::unique_ptr<CPlaylistCommand>>& lines, bool bAppend, int* pInsertAt)
{
    if (!bAppend)
    {
        while (!m_Commands.empty())
        {
            Retire(std::move(m_Commands.back()));
            m_Commands.pop_back();
        }
        m_Commands = std::move(lines);
        FillWithSkips();
        return;
    }
    int nLocalInsert = 0;
    int& nInsert = pInsertAt ? *pInsertAt : nLocalInsert;
    for (std::unique_ptr<CPlaylistCommand>& pLine : lines)
    {
        // A line that cannot be inserted (the user keeps line 2400, or the end is reached)
        // ends the append: its record never lands on another line.
        const CPlaylistCommand* pBefore = GetLine(nInsert);
        if (!pBefore)
            break;
        InsertLine(nInsert, kTypeSkip, true, false);
        if (GetLine(nInsert) == pBefore)
            break;
        ReplaceLine(nInsert, std::move(pLine));
        ++nInsert;
    }
}

void CPlaylist::FirstLoad()
{
    if (m_bFirstLoadDone)
        return;
    if (!m_strFolder.empty() && Load(HandOverFileName(), false, nullptr))
        CFTPFile().Remove(HandOverFileName());
    else if (m_strFolder.empty() || !Load(DefaultFileName(), false, nullptr))
    {
        while (!m_Commands.empty())
        {
            Retire(std::move(m_Commands.back()));
            m_Commands.pop_back();
        }
        FillWithSkips();
    }
    m_bFirstLoadDone = 1;
    m_strName = "New Playlist";
}

std::string CPlaylist::PlayStateLine() const
{
    const int bRunning = SaysRunning() ? 1 : 0;
    std::string line = fmt::sprintf("%s,%d,%d,%d,%d", EncodePlayStateName(m_strName), bRunning,
                                    m_nCurrentCommand + 1, m_bModified, m_bLocked);
    for (size_t n = 0; n < 4; ++n)
        line += n < m_GoSubStack.size() ? fmt::sprintf(",%d", m_GoSubStack[n]) : std::string(",");
    // A line at work has cleared its done flag; the deck moved to it, it still has it set. A line
    // that was on air when the deck went down stays so until it has started again.
    const CPlaylistCommand* pCurrent = GetLine(m_nCurrentCommand);
    if (bRunning && pCurrent && pCurrent->m_bDone != 0 && m_nResumeLine != m_nCurrentCommand)
        line += std::string("\n") + kNotStartedMark;
    return line;
}

int CPlaylist::SavePlayState()
{
    if (m_bSuppressPlayStateSave)
        return 1;
    if (m_strFolder.empty())
        return 0;
    // A stopped deck saves on every tick; the file already holding this line (or about to) is
    // left alone rather than rewritten and synced twenty times a second.
    std::string path = PlayStateFileName();
    std::string line = PlayStateText(PlayStateLine());
    if (path == m_strSavedPlayStatePath && line == m_strSavedPlayState)
        return 1;
    if (m_pHandOver && !m_pHandOver->bOnDisk.load())
        m_stateWriter.Then([pFile = m_pHandOver, path, line, bRunning = SaysRunning()] {
            return WriteFileReplacing(path, StateWhileHandingOver(pFile, line, bRunning));
        }, path);
    else
        m_stateWriter.Write(path, line);
    m_strSavedPlayStatePath = std::move(path);
    m_strSavedPlayState = std::move(line);
    return 1;
}

int CPlaylist::RestorePlayState()
{
    m_strName = "New Playlist";
    m_nCurrentCommand = 0;
    m_bWasRunning = 0;
    m_bModified = 0;
    m_bLocked = 0;
    m_GoSubStack.clear();
    m_nResumeLine = -1;
    m_stateWriter.Wait();
    std::vector<uint8_t> data;
    if (m_strFolder.empty() || !ReadPlaylistFileBytes(PlayStateFileName(), data))
    {
        if (!m_strFolder.empty())
            RemoveStalePreparedFiles();
        return 0;
    }
    std::string line = SettleHandOver(std::string(data.begin(), data.end()));
    const size_t nLineEnd = std::min(line.size(), line.find_first_of("\r\n"));
    const std::string rest = line.substr(nLineEnd);
    const bool bNotStarted = rest.find_first_not_of("\r\n") != std::string::npos &&
                             rest.substr(rest.find_first_not_of("\r\n")).starts_with(kNotStartedMark);
    line = line.substr(0, std::min(nLineEnd, kMaxPlayStateLine));
    const std::vector<std::string> fields = SplitPlayStateFields(line);
    for (size_t n = 0; n < fields.size() && n < 9; ++n)
    {
        const int value = ParseInt(fields[n]);
        switch (n)
        {
        case 0:
            m_strName = DecodePlayStateName(fields[0]);
            break;
        case 1:
            m_bWasRunning = FlagOrZero(value);
            break;
        case 2:
            m_nCurrentCommand = value - 1 >= 0 && value - 1 < GetLineCount() ? value - 1 : 0;
            if (m_pView)
            {
                m_pView->SelectLine(m_nCurrentCommand);
                m_pView->ShowLine(m_nCurrentCommand);
            }
            break;
        case 3:
            m_bModified = FlagOrZero(value);
            break;
        case 4:
            m_bLocked = FlagOrZero(value);
            break;
        default:
            m_GoSubStack.push_back(std::max(value, 0));
            break;
        }
    }
    // A deck that was running went down without a stop: what its current line started was on
    // air then, and plays again from its start. A line the deck had only moved to never aired.
    m_nResumeLine = m_bWasRunning && !bNotStarted ? m_nCurrentCommand : -1;
    // The hand-over the state named is settled: what other killed runs prepared is of no use.
    RemoveStalePreparedFiles();
    return fields.size() >= 5 ? 1 : 0;
}
