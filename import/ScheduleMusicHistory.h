#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The picks the schedule-music import remembers: file, artist and title of each pick, oldest
// first, and for each text the history index of its latest pick, so that a candidate can be
// kept a number of picks away from its last airing. The history file carries it from one run to
// the next.
class CScheduleMusicHistory
{
public:
    // Separations in picks: a text may come again once the history has moved on this far.
    struct SEPARATION
    {
        int nFile = 10;
        int nArtist = 10;
        int nTitle = 100;
    };

    void Clear();
    // Reads "file;artist;title" lines, oldest first; a line with fewer than two ';' is passed
    // over. An unreadable file leaves the history empty.
    void Read(const std::string& path);
    // Writes the entries, oldest first, through a temporary file beside it and a rename, so the
    // history is never left half written. False when it could not be written.
    bool Write(const std::string& path) const;

    // Whether the candidate keeps every separation from its last picks.
    bool IsSeparated(const std::string& file, const std::string& artist, const std::string& title,
                     const SEPARATION& separation) const;
    // Takes the pick into the history, keeping at most nKeep entries (the oldest go first).
    void Accept(const std::string& file, const std::string& artist, const std::string& title, int nKeep);
    // Takes the last pick back: its texts get the indexes they had before it.
    void UndoLast();

    int32_t Count() const { return m_nCount; }
    size_t Size() const { return m_files.size(); }
    const std::vector<std::string>& Files() const { return m_files; }
    const std::vector<std::string>& Artists() const { return m_artists; }
    const std::vector<std::string>& Titles() const { return m_titles; }
    // The history index of the text's latest pick, or kNeverPicked.
    int32_t LastFilePick(const std::string& file) const { return Last(m_fileMap, file); }

    static constexpr int32_t kNeverPicked = -1000000;

private:
    static int32_t Last(const std::map<std::string, int32_t>& map, const std::string& text);
    void Append(const std::string& file, const std::string& artist, const std::string& title);

    std::vector<std::string> m_files;
    std::vector<std::string> m_artists;
    std::vector<std::string> m_titles;
    std::map<std::string, int32_t> m_fileMap;
    std::map<std::string, int32_t> m_artistMap;
    std::map<std::string, int32_t> m_titleMap;
    int32_t m_nCount = 0;

    // What the last pick replaced, kept for UndoLast.
    std::string m_strLastFile;
    std::string m_strLastArtist;
    std::string m_strLastTitle;
    int32_t m_nOldFile = 0;
    int32_t m_nOldArtist = 0;
    int32_t m_nOldTitle = 0;
    bool m_bCanUndo = false;
};
