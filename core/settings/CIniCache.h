#pragma once

#include "core/settings/IniStructures.h"
#include "core/settings/IniTypes.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

struct INI_DISCOVERED_KEY;

// The program's one configuration store: every settings file the program touches, read once at
// its first use and served from memory; typed reads and writes of single values; dirty files
// merged back into their files on disk by a short-lived worker thread that the heartbeat starts.
//
// Every value kind has a read and a write in seven address forms that differ only in how the
// file and the section are named: by indexes, by file index and section name, by file path, the
// current section of the default file, the second file, the system file and the default file.
// Reads take a default, returned when the key is missing, and a create flag that adds a missing
// key with the default as its value, so that settings files fill themselves with every key the
// program reads.
//
// Thread safety: the cached structures are guarded by a lock of their own, held only while they
// are read or changed in memory; the write-back merges a copy of a file, so no accessor waits
// for the disk. Write-backs are kept apart by the write-back mutex, and from those of other
// processes and stores by a lock file beside each settings file. The four paths below are
// assigned by the owner while no other thread uses the store (start-up, change of login).
class CIniCache
{
public:
    using TickSource = std::function<uint64_t()>;

    // A timed flush comes at most this often after the last write-back.
    static constexpr uint64_t kFlushIntervalMs = 5000;
    // The reference tick starts this far ahead, so the first flush is due after about 7 s.
    static constexpr uint64_t kFirstFlushDelayMs = 2000;
    // How long a write-back waits while another process or store writes the same file back;
    // then it gives up and the file stays dirty for the next pass.
    static constexpr int kWriteLockWaitMs = 3000;
    // How long a write-back on the caller's thread (the window's) waits for the write-back mutex
    // and the file's lock together; a write that cannot happen by then is left to the flush
    // thread, so the window never stands still for another writer.
    static constexpr int kCallerWaitMs = 250;

    // A value text that may be null; null is stored as the empty text.
    class CValueText
    {
    public:
        CValueText(const char* text) : m_text(text ? text : "") {}
        CValueText(std::string_view text) : m_text(text) {}
        CValueText(const std::string& text) : m_text(text) {}
        std::string_view View() const { return m_text; }

    private:
        std::string_view m_text;
    };

    CIniCache();
    // The tick source stands in for the program-wide millisecond tick (tests inject one).
    explicit CIniCache(TickSource tickSource);
    // Puts a built store on another tick source; its first timed flush is then due as after
    // construction. The application's store is built before its clock, so tests set it here.
    void SetTickSource(TickSource tickSource);
    CIniCache(const CIniCache&) = delete;
    CIniCache& operator=(const CIniCache&) = delete;
    // Waits for a running flush thread, then drops every file without writing it.
    virtual ~CIniCache();

    std::string m_strSecondFile;     // the Alt forms
    std::string m_strDefaultFile;    // the plain and Current forms: the user's settings file
    std::string m_strSystemFile;     // the System forms
    std::string m_strCurrentSection; // the section of the Current forms
    // The program's version; names the one-time backup copy of each settings file ("System.ini"
    // gets "System.ini.<version>"). No backup is made while it is empty.
    std::string m_strProgramVersion;
    // Told the path of a file that a write-back on the caller's thread or FlushAll could not
    // write, and a sentence saying why and what became of its changes: the program puts it into
    // its trace log. The timed flush, off the window thread, tries again at every pass without
    // telling.
    std::function<void(const std::string& path, const std::string& what)> m_reportWriteFailure;

    // Files, sections and keys.

    // Index of the cached file whose path equals the given one ignoring case; a file not yet
    // cached is read and appended. Never fails: a missing file is cached empty.
    int GetFileIndex(const std::string& path);
    // Reads the file into the cache (nothing happens when it is cached already).
    void LoadFile(const std::string& path);
    // Index of the section in the file; a missing one is added, empty, without marking the file
    // dirty (a section without keys is never written).
    int GetSectionIndex(int fileIndex, std::string_view section);
    // The section of the file object, added when missing. Used on a file the caller owns.
    static INI_SECTION* FindSection(INI_FILE* file, std::string_view section);
    static uint32_t HashName(std::string_view lowerCaseName);
    // Drops the cached copy without writing it; the next access reads the disk again.
    void UnloadFile(const std::string& path);
    void RemoveFileAt(int fileIndex);
    void RemoveAll();
    bool IsFileDirty(int fileIndex) const;

    // Text.
    std::string GetStringByIndex(int fileIndex, int sectionIndex, std::string_view key,
                                 std::string_view defaultText, bool create);
    std::string GetStringByFileIndex(int fileIndex, std::string_view section, std::string_view key,
                                     std::string_view defaultText, bool create);
    std::string GetStringFromFile(std::string_view section, std::string_view key,
                                  std::string_view defaultText, const std::string& path, bool create);
    std::string GetCurrentString(std::string_view key, std::string_view defaultText, bool create);
    std::string GetAltString(std::string_view section, std::string_view key,
                             std::string_view defaultText, bool create);
    std::string GetSystemString(std::string_view section, std::string_view key,
                                std::string_view defaultText, bool create);
    std::string GetString(std::string_view section, std::string_view key, std::string_view defaultText,
                          bool create);
    void PutStringByIndex(int fileIndex, int sectionIndex, std::string_view key, CValueText value);
    void PutStringByFileIndex(int fileIndex, std::string_view section, std::string_view key,
                              CValueText value);
    void PutStringFromFile(std::string_view section, std::string_view key, CValueText value,
                           const std::string& path);
    void PutCurrentString(std::string_view key, CValueText value);
    void PutAltString(std::string_view section, std::string_view key, CValueText value);
    void PutSystemString(std::string_view section, std::string_view key, CValueText value);
    void PutString(std::string_view section, std::string_view key, CValueText value);

    // Flags: "Yes" and "No"; "Yes", "True", "On" and "1" in any case read true.
    bool GetBoolByIndex(int fileIndex, int sectionIndex, std::string_view key, bool defaultValue,
                        bool create);
    bool GetBoolByFileIndex(int fileIndex, std::string_view section, std::string_view key,
                            bool defaultValue, bool create);
    bool GetBoolFromFile(std::string_view section, std::string_view key, bool defaultValue,
                         const std::string& path, bool create);
    bool GetCurrentBool(std::string_view key, bool defaultValue, bool create);
    bool GetAltBool(std::string_view section, std::string_view key, bool defaultValue, bool create);
    bool GetSystemBool(std::string_view section, std::string_view key, bool defaultValue, bool create);
    bool GetBool(std::string_view section, std::string_view key, bool defaultValue, bool create);
    void PutBoolByIndex(int fileIndex, int sectionIndex, std::string_view key, bool value);
    void PutBoolByFileIndex(int fileIndex, std::string_view section, std::string_view key, bool value);
    void PutBoolFromFile(std::string_view section, std::string_view key, bool value,
                         const std::string& path);
    void PutCurrentBool(std::string_view key, bool value);
    void PutAltBool(std::string_view section, std::string_view key, bool value);
    void PutSystemBool(std::string_view section, std::string_view key, bool value);
    void PutBool(std::string_view section, std::string_view key, bool value);

    // Integers, decimal.
    int GetIntByIndex(int fileIndex, int sectionIndex, std::string_view key, int defaultValue,
                      bool create);
    int GetIntByFileIndex(int fileIndex, std::string_view section, std::string_view key,
                          int defaultValue, bool create);
    int GetIntFromFile(std::string_view section, std::string_view key, int defaultValue,
                       const std::string& path, bool create);
    int GetCurrentInt(std::string_view key, int defaultValue, bool create);
    int GetAltInt(std::string_view section, std::string_view key, int defaultValue, bool create);
    int GetSystemInt(std::string_view section, std::string_view key, int defaultValue, bool create);
    int GetInt(std::string_view section, std::string_view key, int defaultValue, bool create);
    void PutIntByIndex(int fileIndex, int sectionIndex, std::string_view key, int value);
    void PutIntByFileIndex(int fileIndex, std::string_view section, std::string_view key, int value);
    void PutIntFromFile(std::string_view section, std::string_view key, int value,
                        const std::string& path);
    void PutCurrentInt(std::string_view key, int value);
    void PutAltInt(std::string_view section, std::string_view key, int value);
    void PutSystemInt(std::string_view section, std::string_view key, int value);
    void PutInt(std::string_view section, std::string_view key, int value);

    // Floating-point numbers, written "%f".
    double GetDoubleByIndex(int fileIndex, int sectionIndex, std::string_view key,
                            double defaultValue, bool create);
    double GetDoubleByFileIndex(int fileIndex, std::string_view section, std::string_view key,
                                double defaultValue, bool create);
    double GetDoubleFromFile(std::string_view section, std::string_view key, double defaultValue,
                             const std::string& path, bool create);
    double GetCurrentDouble(std::string_view key, double defaultValue, bool create);
    double GetAltDouble(std::string_view section, std::string_view key, double defaultValue,
                        bool create);
    double GetSystemDouble(std::string_view section, std::string_view key, double defaultValue,
                           bool create);
    double GetDouble(std::string_view section, std::string_view key, double defaultValue, bool create);
    void PutDoubleByIndex(int fileIndex, int sectionIndex, std::string_view key, double value);
    void PutDoubleByFileIndex(int fileIndex, std::string_view section, std::string_view key,
                              double value);
    void PutDoubleFromFile(std::string_view section, std::string_view key, double value,
                           const std::string& path);
    void PutCurrentDouble(std::string_view key, double value);
    void PutAltDouble(std::string_view section, std::string_view key, double value);
    void PutSystemDouble(std::string_view section, std::string_view key, double value);
    void PutDouble(std::string_view section, std::string_view key, double value);

    // Colours, written "RRR,GGG,BBB" in decimal; the text "RRR,GGG,BBB" itself reads as the
    // default.
    COLORREF GetColorByIndex(int fileIndex, int sectionIndex, std::string_view key,
                             COLORREF defaultValue, bool create);
    COLORREF GetColorByFileIndex(int fileIndex, std::string_view section, std::string_view key,
                                 COLORREF defaultValue, bool create);
    COLORREF GetColorFromFile(std::string_view section, std::string_view key, COLORREF defaultValue,
                              const std::string& path, bool create);
    COLORREF GetCurrentColor(std::string_view key, COLORREF defaultValue, bool create);
    COLORREF GetAltColor(std::string_view section, std::string_view key, COLORREF defaultValue,
                         bool create);
    COLORREF GetSystemColor(std::string_view section, std::string_view key, COLORREF defaultValue,
                            bool create);
    COLORREF GetColor(std::string_view section, std::string_view key, COLORREF defaultValue,
                      bool create);
    void PutColorByIndex(int fileIndex, int sectionIndex, std::string_view key, COLORREF value);
    void PutColorByFileIndex(int fileIndex, std::string_view section, std::string_view key,
                             COLORREF value);
    void PutColorFromFile(std::string_view section, std::string_view key, COLORREF value,
                          const std::string& path);
    void PutCurrentColor(std::string_view key, COLORREF value);
    void PutAltColor(std::string_view section, std::string_view key, COLORREF value);
    void PutSystemColor(std::string_view section, std::string_view key, COLORREF value);
    void PutColor(std::string_view section, std::string_view key, COLORREF value);

    // Fonts: the face name and the 13 numbers of the font. A missing key or the text "None"
    // gives a font of the default face and size (tenths of a point). The stored text is read
    // without creating it; with the create flag the font read is then written back whole.
    void GetFontByIndex(int fileIndex, int sectionIndex, std::string_view key, LOGFONT& font,
                        std::string_view defaultFace, int defaultSize, bool create);
    void GetFontByFileIndex(int fileIndex, std::string_view section, std::string_view key,
                            LOGFONT& font, std::string_view defaultFace, int defaultSize, bool create);
    void GetFontFromFile(std::string_view section, std::string_view key, LOGFONT& font,
                         std::string_view defaultFace, int defaultSize, const std::string& path,
                         bool create);
    void GetCurrentFont(std::string_view key, LOGFONT& font, std::string_view defaultFace,
                        int defaultSize, bool create);
    void GetAltFont(std::string_view section, std::string_view key, LOGFONT& font,
                    std::string_view defaultFace, int defaultSize, bool create);
    void GetSystemFont(std::string_view section, std::string_view key, LOGFONT& font,
                       std::string_view defaultFace, int defaultSize, bool create);
    void GetFont(std::string_view section, std::string_view key, LOGFONT& font,
                 std::string_view defaultFace, int defaultSize, bool create);
    void PutFontByIndex(int fileIndex, int sectionIndex, std::string_view key, const LOGFONT& font);
    void PutFontByFileIndex(int fileIndex, std::string_view section, std::string_view key,
                            const LOGFONT& font);
    void PutFontFromFile(std::string_view section, std::string_view key, const LOGFONT& font,
                         const std::string& path);
    void PutCurrentFont(std::string_view key, const LOGFONT& font);
    void PutAltFont(std::string_view section, std::string_view key, const LOGFONT& font);
    void PutSystemFont(std::string_view section, std::string_view key, const LOGFONT& font);
    void PutFont(std::string_view section, std::string_view key, const LOGFONT& font);

    // Rectangles: "left,top,right,bottom".
    RECT GetRectByIndex(int fileIndex, int sectionIndex, std::string_view key, int left, int top,
                        int right, int bottom, bool create);
    RECT GetRectByFileIndex(int fileIndex, std::string_view section, std::string_view key, int left,
                            int top, int right, int bottom, bool create);
    RECT GetRectFromFile(std::string_view section, std::string_view key, int left, int top, int right,
                         int bottom, const std::string& path, bool create);
    RECT GetCurrentRect(std::string_view key, int left, int top, int right, int bottom, bool create);
    RECT GetAltRect(std::string_view section, std::string_view key, int left, int top, int right,
                    int bottom, bool create);
    RECT GetSystemRect(std::string_view section, std::string_view key, int left, int top, int right,
                       int bottom, bool create);
    RECT GetRect(std::string_view section, std::string_view key, int left, int top, int right,
                 int bottom, bool create);
    void PutRectByIndex(int fileIndex, int sectionIndex, std::string_view key, int left, int top,
                        int right, int bottom);
    void PutRectByFileIndex(int fileIndex, std::string_view section, std::string_view key, int left,
                            int top, int right, int bottom);
    void PutRectFromFile(std::string_view section, std::string_view key, int left, int top, int right,
                         int bottom, const std::string& path);
    void PutCurrentRect(std::string_view key, int left, int top, int right, int bottom);
    void PutAltRect(std::string_view section, std::string_view key, int left, int top, int right,
                    int bottom);
    void PutSystemRect(std::string_view section, std::string_view key, int left, int top, int right,
                       int bottom);
    void PutRect(std::string_view section, std::string_view key, int left, int top, int right,
                 int bottom);

    // Write-back.

    // Called by the heartbeat on every timer call: starts the flush thread when a flush is due.
    void FlushIfDue(unsigned timerId);
    // The flush thread's body: writes every dirty file back.
    static unsigned FlushThreadProc(CIniCache* store);
    // Writes the file with that path back now, on the caller's thread; with force also when it
    // is not dirty. False when it could not be written within the wait (another write-back or
    // another writer's lock in the way, or the disk refused): the failure is reported, the file
    // stays dirty and the next timed flush, due at once, tries again off the caller's thread.
    bool FlushFile(const std::string& path, bool force, int nWaitMs = kCallerWaitMs);
    // Writes the file back when it is dirty or forced, as FlushFile. A negative index does
    // nothing and is no failure.
    bool WriteFile(int fileIndex, bool force, int nWaitMs = kCallerWaitMs);
    // FlushFile, then drops the file from the cache so that it is read afresh; a file that could
    // not be written is kept, changes and all. False then.
    bool FlushAndUnload(const std::string& path, bool force);
    // Writes the file back now only when neither another write-back of this store nor another
    // writer's lock is in the way, never waiting for either; false when it was not written. A
    // caller that tries again at every pass uses it: nothing is reported, and the next timed
    // flush, due at once, tries again off the caller's thread.
    bool TryFlushFile(const std::string& path);
    // Writes every dirty file back now, after a running flush thread has ended; the last step at
    // shutdown before the files are dropped. False when a file could not be written; each such
    // file is reported.
    bool FlushAll();
    // Returns once a flush thread that is running has ended.
    void WaitForFlush();

private:
    // How an accessor names its file and section: by index, or by path and name.
    struct Address
    {
        int fileIndex = -1;
        const std::string* path = nullptr; // when set, names the file instead of fileIndex
        int sectionIndex = -1;
        std::string_view section;
        bool bySectionIndex = false;
    };
    struct Located
    {
        INI_FILE* file;
        INI_SECTION* section;
    };

    static Address ByIndexes(int fileIndex, int sectionIndex)
    {
        return {fileIndex, nullptr, sectionIndex, {}, true};
    }
    static Address ByFileIndex(int fileIndex, std::string_view section)
    {
        return {fileIndex, nullptr, -1, section, false};
    }
    static Address ByPath(const std::string& path, std::string_view section)
    {
        return {-1, &path, -1, section, false};
    }
    Address Current() const { return ByPath(m_strDefaultFile, m_strCurrentSection); }

    // The two core operations every typed accessor goes through.
    std::string ReadText(const Address& at, std::string_view key, std::string_view defaultText,
                         bool create);
    void WriteText(const Address& at, std::string_view key, std::string_view value);

    bool ReadBool(const Address& at, std::string_view key, bool defaultValue, bool create);
    int ReadInt(const Address& at, std::string_view key, int defaultValue, bool create);
    double ReadDouble(const Address& at, std::string_view key, double defaultValue, bool create);
    COLORREF ReadColor(const Address& at, std::string_view key, COLORREF defaultValue, bool create);
    void ReadFont(const Address& at, std::string_view key, LOGFONT& font, std::string_view defaultFace,
                  int defaultSize, bool create);
    RECT ReadRect(const Address& at, std::string_view key, const RECT& defaultValue, bool create);
    void WriteFont(const Address& at, std::string_view key, const LOGFONT& font);
    void WriteRect(const Address& at, std::string_view key, const RECT& rect);

    // Under m_dataMutex. Loading a file that is not cached yet releases the lock while the disk
    // is read, so the caller must not hold pointers into the cache across this call.
    Located Locate(std::unique_lock<std::mutex>& lock, const Address& at);
    int FileIndexLocked(std::unique_lock<std::mutex>& lock, const std::string& path);
    int FindFileLocked(const std::string& path) const;
    INI_FILE& FileAtLocked(int fileIndex) const;

    static std::shared_ptr<INI_FILE> ReadIniFile(const std::string& path);
    enum class WriteOutcome
    {
        Written,     // also when the file needed no writing
        LockHeld,    // another write-back or another writer's lock in the way past the wait
        DiskRefused, // the file could not be read or replaced
    };
    // Under m_writeMutex.
    WriteOutcome WriteFileEntry(const std::shared_ptr<INI_FILE>& file, bool force,
                                int nLockWaitMs = kWriteLockWaitMs);
    // Reads the file on disk, merges the copy into it and replaces it, all under the file's
    // write lock.
    WriteOutcome MergeIntoDisk(INI_FILE& copy, std::vector<INI_DISCOVERED_KEY>& discovered, int nLockWaitMs) const;
    // A write-back on the caller's thread, waiting at most that long for the write-back mutex and
    // the file's lock together; one that fails makes the next timed flush due at once.
    WriteOutcome WriteWithin(const std::shared_ptr<INI_FILE>& file, bool force, int nWaitMs);
    std::shared_ptr<INI_FILE> SharedFileAt(int fileIndex) const;
    void MakeBackupCopy(const std::string& path) const;
    void ReportWriteFailure(const INI_FILE& file, WriteOutcome outcome, bool bChangesKept) const;
    std::vector<std::shared_ptr<INI_FILE>> DirtyFilesLastFirst() const;

    TickSource m_tick;
    std::atomic<uint64_t> m_nFlushTick;
    std::timed_mutex m_writeMutex; // keeps write-backs apart
    // A write-back on the caller's thread failed: the next timed flush is due at once.
    std::atomic<bool> m_bRetrySoon{false};
    std::atomic<bool> m_bFlushRunning{false};
    mutable std::mutex m_dataMutex; // guards m_files and everything in it
    // Shared so that a write-back can finish with a file that was dropped meanwhile.
    std::vector<std::shared_ptr<INI_FILE>> m_files;
    std::jthread m_flushThread;
};
