#pragma once

#include "platform/CFile.h"
#include "platform/CTime.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// What a deck's event log needs of the deck's playlist.
class CBufferedLogOwner
{
public:
    virtual ~CBufferedLogOwner() = default;
    virtual std::string GetPlaylistName() const = 0;
    // The deck index (from 0) and the time the deck was last started; false while the playlist
    // has no deck window.
    virtual bool GetDeckInfo(int& deckIndex, CTime& lastStarted) const = 0;
};

// A log that gathers its lines in memory and writes them to its file in large pieces, so that
// code that logs often never waits for the disk: the automation decks' event logs and the
// program's timing log. Lines gather in the active buffer; a handed-over piece waits as the
// pending buffer until the owner's Flush writes it. A piece keeps the file name it was started
// with. The file stays open from one piece to the next while it keeps its name, and each piece
// goes to it in one write, so what is written survives the program being killed. Used from the
// user-interface thread only.
class CBufferedLog
{
public:
    using TickSource = std::function<uint64_t()>;
    using Clock = std::function<CTime()>;

    static constexpr size_t kBufferSize = 65000;
    // Past this fill the active buffer is handed over at the next append.
    static constexpr size_t kHandOverFill = 49999;
    // An active buffer idle for longer is handed over by the next flush.
    static constexpr uint64_t kIdleHandOverMs = 10000;
    // How long a flush waits for another writer that holds the file.
    static constexpr int kBusyLimitMs = 5;
    // Flushes that may fail on one pending piece before it is given up.
    static constexpr int kMaxFailedWrites = 200;

    CBufferedLog();
    CBufferedLog(TickSource tick, Clock clock);
    // Frees what is buffered; nothing is written.
    ~CBufferedLog() = default;

    // Only the low byte counts. A disabled log ignores writes, flushes and closes.
    void SetEnabled(int flag) { m_bEnabled = (flag & 0xFF) != 0; }
    // The file name that the next started buffer takes.
    void SetFileName(const std::string& name) { m_strFileName = name; }
    void SetOwner(const CBufferedLogOwner* owner) { m_pOwner = owner; }
    // The program's log folder, where deck event logs are kept.
    void SetLogFolder(const std::string& folder) { m_strLogFolder = folder; }

    // A deck event line into the deck's daily log:
    // "<line+1>-hh:mm:ss-dd:hh:mm:ss <tick> ms <text>\r\n", the second time being the time since
    // the deck was last started.
    void WriteEvent(const std::string& text, int lineNumber);
    // Appends the text as given.
    void WriteLine(const std::string& text);
    // Hands over an idle buffer and writes the pending piece. A piece that cannot be written
    // waits for the next flush, up to kMaxFailedWrites flushes.
    void Flush();
    // Writes the pending piece, then what is gathered.
    void Close();

    // The file of the deck event logs of the day.
    std::string EventFileName(const CTime& day) const;

private:
    struct Piece
    {
        std::string fileName;
        std::string bytes;
    };

    void HandOver();
    // Writes the pending piece; it stays pending when that fails.
    void WritePending();
    // Appends the piece to its file, opening that in place of the open one when it is another.
    bool Append(const Piece& piece);

    TickSource m_tick;
    Clock m_clock;
    bool m_bEnabled = false;
    std::string m_strFileName;
    const CBufferedLogOwner* m_pOwner = nullptr;
    std::string m_strLogFolder;
    uint64_t m_nLastAppend = 0;
    std::optional<Piece> m_active;
    std::optional<Piece> m_pending;
    int m_nFailedWrites = 0;
    CFile m_file;
    std::string m_strOpenName;
    // Where the open went: the name with its folder's letter case as found on disk.
    std::string m_strOpenPath;
};
