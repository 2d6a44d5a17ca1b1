#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// What the copy needs of the program-wide state; the application object fills it.
struct COPY_FILES_SETTINGS
{
    std::string strUserFolder;     // "USERS/<user>/"; the log is its "temp/ImportLog.txt"
    int nTempAudioThreshold = 250; // megabytes to keep free beyond the copy (space check 0)
    int nMaxTempAudioFiles = 250;  // in: the user's "MaxTempAudioFiles"; out: lowered when room is short
    // Told the lowered "MaxTempAudioFiles" on the user-interface thread.
    std::function<void(int nMaxTempAudioFiles)> SetMaxTempAudioFiles;
    // Free bytes on the file system of a path; GetFreeDiskSpace when empty.
    std::function<bool(const std::string& path, uint64_t& freeBytes)> GetFreeSpace;
};

// The program's copy settings: the user's folder for the log, "TempAudioThreshold",
// "MaxTempAudioFiles" and the keeping of a lowered maximum. The program sets the source when it
// registers its windows; every copy window starts from it, so that no caller builds its own.
std::function<COPY_FILES_SETTINGS()>& ProgramCopySettingsSource();
// The source's settings; the defaults above without one.
COPY_FILES_SETTINGS ProgramCopySettings();

enum class CopyOutcome
{
    Done,         // every listed file copied or already equal
    Cancelled,    // stopped by Cancel; the file in hand was removed
    NoSpace,      // the space check stopped the copy before any file
    MissingFiles, // some files could not be opened, written or put in place; the rest were copied
};

// What the progress window shows.
struct COPY_PROGRESS
{
    int nCurrentIndex = 0;
    int nFileCount = 0;
    std::string strSource;
    std::string strDestination;
    int nCurrentPercent = 0;
    int nTotalPercent = 0;
};

// part / whole in whole percent, rounded, 0 for an empty whole, never above 100.
int CopyPercent(uint64_t part, uint64_t whole);

// A list of files to copy and the copy itself, run on a worker thread while the user-interface
// thread reads the progress. Each file is written under a temporary name in its destination's
// folder and renamed over the destination when complete, so a destination is never left half
// written. The counters are atomic and the paths in hand guarded, so the progress can be read at
// any time; messages for the user are queued for the user-interface thread.
class CCopyFilesJob
{
public:
    static constexpr unsigned kBlockSize = 32768;

    explicit CCopyFilesJob(COPY_FILES_SETTINGS settings = {}) : m_settings(std::move(settings)) {}
    // Set before Run.
    void SetSettings(COPY_FILES_SETTINGS settings) { m_settings = std::move(settings); }

    // Adds one file unless bSkipIfIdentical and the destination has the source's time and size.
    // An existing destination stays until the copy that replaces it is complete. The header
    // block, when given, is copied and written before the file's contents.
    void AddFile(const std::string& source, const std::string& destination, const void* pHeader,
                 uint32_t nHeaderLength, bool bSkipIfIdentical);
    // 0: keep the threshold free besides the copy (else lower "MaxTempAudioFiles" and stop);
    // 1: only the copy must fit.
    void SetSpaceCheck(int nMode) { m_nSpaceCheck = nMode; }

    // Copies the list; cancel is looked at after every block written.
    CopyOutcome Run(const std::atomic<bool>& cancel);

    COPY_PROGRESS GetProgress() const;
    // The messages for the user queued since the last call.
    std::vector<std::string> TakeMessages();

    int GetFileCount() const { return static_cast<int>(m_files.size()); }
    uint64_t GetTotalBytes() const { return m_nTotalBytes; }
    const COPY_FILES_SETTINGS& GetSettings() const { return m_settings; }

    bool m_bWarnMissing = true; // report the files that failed, once, at the end

private:
    struct FILE_ENTRY
    {
        std::string strSource;
        std::string strDestination;
        std::vector<char> header;
    };
    enum class FileResult
    {
        Copied,
        Failed,
        Cancelled
    };

    bool HasRoom();
    FileResult CopyOne(const FILE_ENTRY& entry, const std::atomic<bool>& cancel);
    void SetCurrent(int index);
    void Log(const std::string& text);
    void PostMessage(const std::string& text);
    void NoteMissing(const std::string& path, const char* logFormat);

    COPY_FILES_SETTINGS m_settings;
    std::vector<FILE_ENTRY> m_files;
    uint64_t m_nTotalBytes = 0; // fixed before the copy starts
    int m_nSpaceCheck = 0;
    std::string m_strMissing;
    bool m_bLogFailureTold = false; // the log that cannot be opened is told once per copy

    std::atomic<int> m_nCurrentIndex{0};
    std::atomic<uint64_t> m_nCopiedBytes{0};
    std::atomic<uint64_t> m_nCurrentSize{0};
    std::atomic<uint64_t> m_nCurrentCopied{0};
    mutable std::mutex m_mutex; // guards the two paths in hand and the messages
    std::string m_strCurrentSource;
    std::string m_strCurrentDestination;
    std::vector<std::string> m_messages;
};
