#pragma once

#include "platform/CFileFind.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct SyncDirAlias;

// The folder synchronise job of a Sync line: copies every file of the alias's source folder that
// matches its pattern and is missing from the destination folder, or whose last write time is
// later than the destination's, into the destination folder. Step advances an eight-state
// machine by at most max(speed / 5, 1) steps, so that the deck's timer stays short; a copy moves
// one chunk a step through "<name>.tmp", which replaces the destination only when it is whole.
class CSynchronize
{
public:
    enum
    {
        kResolveAlias = 0,
        kStartSearch = 1,
        kEnumerate = 2,
        kCompare = 3,
        kOpenNextFile = 4,
        kReadChunk = 5,
        kWriteChunk = 6,
        kFinished = 7,
    };
    static constexpr int kChunk = 32767;
    static constexpr int kComparePerStep = 11;

    // What the job reads of the program: the alias table (loaded when it is empty), the trace log
    // and the 64-bit tick of the log lines.
    struct HOOKS
    {
        std::vector<SyncDirAlias>* pAliases = nullptr;
        std::function<void()> LoadAliases;
        std::function<void(const std::string& text)> TraceLog;
        std::function<uint64_t()> TickMs;
    };

    explicit CSynchronize(HOOKS hooks);
    virtual ~CSynchronize();
    CSynchronize(const CSynchronize&) = delete;
    CSynchronize& operator=(const CSynchronize&) = delete;

    // True once the job has finished.
    bool Step();
    // Ends the job at once; a file being copied leaves its destination as it was.
    void Stop();
    // "Copying file %d of %d. File %d%% complete. Sync %d%% complete."
    std::string GetStatusText() const;

    int GetState() const { return m_nState; }
    int GetIndex() const { return m_nIndex; }
    size_t GetListSize() const { return m_files.size(); }
    // Steps made in each state since the job began.
    const std::array<int, 8>& StepsByState() const { return m_stepsByState; }

    std::string m_strAlias;
    std::string m_strLogPath;
    bool m_bLoggingEnabled = false;
    bool m_bQuiet = true;

private:
    struct FILE_ENTRY
    {
        std::string name;
        int64_t nModified = 0;
        int64_t nSize = 0;
    };

    void RunState();
    void ResolveAlias();
    void StartSearch();
    void Enumerate();
    void Compare();
    void OpenNextFile();
    void ReadChunk();
    void WriteChunk();
    void AbortFile();
    void CloseFiles();
    void WriteLog(const std::string& text);
    std::string SourcePath(const std::string& name) const;
    std::string DestinationPath(const std::string& name) const;

    HOOKS m_hooks;
    int64_t m_nBytesDone = 0;
    int64_t m_nBytesTotal = 0;
    int64_t m_nFileBytesDone = 0;
    int64_t m_nFileSize = 0;
    int64_t m_nBytesDoneAfterFile = 0;
    int m_nCount = 0;
    int m_nIndex = 0;
    std::string m_strSourceFolder;
    std::string m_strDestinationFolder;
    std::string m_strPattern;
    int m_nSpeed = 0;
    std::string m_strSourcePath;
    std::string m_strDestinationPath;
    std::string m_strTempPath;
    int m_nState = kResolveAlias;
    std::vector<FILE_ENTRY> m_files;
    std::unique_ptr<char[]> m_pBuffer;
    int m_nBuffered = 0;
    int m_nSource = -1;
    int m_nTemp = -1;
    int m_nLog = -1;
    int m_nStepsPerCall = 1;
    CFileFind m_search;
    std::array<int, 8> m_stepsByState{};
};
