#pragma once

#include "automation/commands/CPlaylistCommand.h"
#include "automation/playlist/PlaylistFileRecords.h"
#include "platform/CFile.h"
#include "platform/FileIdentity.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CPlaylist;

// What a whole playlist file held: its layout, its lines (at most 2400) and how many more were
// dropped.
struct LOADED_PLAYLIST
{
    bool bTagged = false;
    std::vector<std::unique_ptr<CPlaylistCommand>> lines;
    int nDropped = 0;
    // A file beside the deck's default playlist file, already holding what saving these lines
    // there would write: the hand-over only renames it over the default file. Empty when none.
    std::string strPreparedDefault;
    // Its bytes, written again at the hand-over when the file did not reach the disk.
    std::shared_ptr<const std::string> pPreparedBytes;
};

// A playlist file loaded for a deck that goes on playing meanwhile: each call reads at most a
// piece of the file, makes at most a slice of its lines or hands the deck's next default file to
// its play-state writer, to be written beside the current one, so that the deck's tick, which also refills its channels, never waits
// for the whole of a long playlist, and the hand-over has nothing left to write.
class CPlaylistLoader
{
public:
    static constexpr unsigned kBytesPerPiece = 256 * 1024;
    static constexpr int kLinesPerSlice = 200;

    CPlaylistLoader() = default;
    ~CPlaylistLoader();
    CPlaylistLoader(const CPlaylistLoader&) = delete;
    CPlaylistLoader& operator=(const CPlaylistLoader&) = delete;

    // Takes the load of the file one step on, for the playlist that will own its lines. The load
    // begins again when the path is another than last time, or when it has ended and the file is
    // no longer the one read (it was replaced or written since). True once the load has ended,
    // whether the file gave lines or not.
    bool Continue(const std::string& path, CPlaylist& owner);
    // Whether the ended load read the whole file and found lines in it.
    bool Succeeded() const { return m_state == kEnded && m_bSucceeded; }
    // The file at the path has been read to its end (whether it changed since is not looked at).
    bool HasRead(const std::string& path) const { return m_state == kEnded && path == m_strPath; }
    // The lines of the ended load (none when it failed), with the default file prepared for them;
    // the loader is idle again.
    LOADED_PLAYLIST Take();

    // What identifies a file's content (none for a path with no file): another file when it differs.
    using FILE_STAMP = std::optional<FILE_IDENTITY>;
    static FILE_STAMP StampOf(const std::string& path);

private:
    enum STATE
    {
        kIdle,
        kReading,
        kMaking,
        kPreparing,
        kEnded,
    };

    void Begin(const std::string& path, const FILE_STAMP& stamp);
    void ReadPiece();
    void FindRecords();
    void MakeSlice(CPlaylist& owner);
    // True when it wrote the file.
    bool PrepareDefault(CPlaylist& owner);
    void DropPreparedDefault();
    void End(bool bSucceeded);

    STATE m_state = kIdle;
    bool m_bSucceeded = false;
    std::string m_strPath;
    FILE_STAMP m_stamp;
    CFile m_file;
    uint64_t m_nLength = 0;
    std::vector<uint8_t> m_data;
    std::vector<PLAYLIST_FILE_RECORD> m_records;
    size_t m_nNextRecord = 0;
    LOADED_PLAYLIST m_loaded;
    // The playlist whose writer writes the prepared file, and removes it when it is dropped.
    CPlaylist* m_pPreparedFor = nullptr;
};

// The bytes of the deck's default playlist file holding the lines, then Skip lines up to the
// deck's 2400, in the tagged layout (as the deck saves its default file).
std::string DefaultPlaylistFileBytes(const std::vector<std::unique_ptr<CPlaylistCommand>>& lines);
