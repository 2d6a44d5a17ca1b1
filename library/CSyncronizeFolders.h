#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// One entry of the station's list of folder pairs to synchronise ("SYSTEM/syncdir32.dat"):
// the title and "FROM" text shown, and the folders copied from and to.
struct SYNC_FOLDER_ENTRY
{
    std::string strTitle;
    std::string strSource;
    std::string strFromText;
    std::string strDestination;
};

// A file the synchronisation copies.
struct SYNC_COPY
{
    std::string strSource;
    std::string strDestination;
    uint64_t nSize = 0;
};

// The synchronisation of one folder pair: on a worker thread it compares the ".wav" files of
// the source folder with those of the destination and lists the files the destination lacks
// or holds in an older version; the copy itself is left to the caller's copy dialog, which
// runs on the user-interface thread. Each decision can be logged to the user's
// "temp/ImportLog.txt".
class CSyncronizeFolders
{
public:
    static constexpr const char* kLogName = "temp/ImportLog.txt";

    // Makes the user's "temp" folder and deletes an old log there, whether logging is on or not.
    CSyncronizeFolders(const std::string& userFolder, bool bLogging);
    ~CSyncronizeFolders();

    // The text from the position to the next separator; the position moves past it (to the end
    // when none follows).
    static std::string NextField(const std::string& text, char separator, size_t& position);
    // Reads the list; a missing file gives none. Fields 1 and 3 fall back to 2 and 4; the
    // folders lose their outer blanks and one trailing backslash.
    static std::vector<SYNC_FOLDER_ENTRY> LoadSyncFolders(const std::string& listPath);

    // Starts the worker on the pair.
    void Start(const std::string& source, const std::string& destination);
    // True while the worker runs.
    bool IsRunning() const { return m_bRunning; }
    // The comparison, as the worker runs it; also callable directly.
    void Run();
    bool CheckFolders(std::string& error) const;
    void Log(const std::string& text);

    // After the worker: the files to copy and the messages for the user.
    std::vector<SYNC_COPY> TakeCopies();
    std::vector<std::string> TakeMessages();
    const std::string& GetLogPath() const { return m_strLogPath; }

private:
    void PostMessage(const std::string& text);

    std::string m_strLogPath;
    bool m_bLogging = false;
    bool m_bLogFailed = false;
    std::string m_strSource;
    std::string m_strDestination;
    std::mutex m_mutex;
    std::vector<SYNC_COPY> m_copies;
    std::vector<std::string> m_messages;
    std::atomic<bool> m_bRunning{false};
    std::jthread m_worker;
};
