#pragma once

#include <string>

class CMallowbyView;

// What a deck hands the music, traffic or schedule-music import: the kind, the folder it offers
// and, where the caller knows it, the date of the log (0: the import's own choice).
struct LOG_IMPORT_REQUEST
{
    int nKind = 0;
    std::string strImportFolder;
    int nYear = 0;
    int nMonth = 0;
    int nDay = 0;
    // The log to import without asking (a Control Deck line); empty: the import's own choice.
    std::string strLogPath;
    // With a log given: the report goes to this file instead of a window.
    std::string strReportCopyPath;
};

// What a Control Deck line hands the playlist builder: the date, the input log and the channel
// filter (empty: no filtering).
struct BUILD_PLAYLIST_REQUEST
{
    int nYear = 0;
    int nMonth = 0;
    int nDay = 0;
    std::string strLogPath;
    std::string strChannelFilter;
};

// The web-log import's alias choice: the source folder, the in-folder and the capture alias.
struct WEB_LOG_ALIAS_CHOICE
{
    std::string strSourcePath;
    std::string strInPath;
    std::string strAlias;
};

// What a deck hands the web-log import: where the cart files are, the alias, the log's column
// positions (counted from 1) and the report file to write.
struct WEB_LOG_IMPORT_REQUEST
{
    std::string strSourceFolder;
    std::string strAlias;
    int nCartOffset = 1;
    int nCartLength = 1;
    int nAirTimeOffset = 1;
    int nAmPmOffset = 1;
    std::string strReportFileName;
};

// The log import and playlist building engines as a deck runs them from its Import menu. The
// log-import subsystem implements it; each call runs its modal dialog to the end and leaves what
// it placed in the deck's playlist (through CPlaylist::InsertLine and CPlaylist::Load). The deck
// refreshes, saves and audits the playlist afterwards.
class IDeckLogImport
{
public:
    enum
    {
        kMusic = 0,
        kTraffic = 1,
        kScheduleMusic = 2,
    };

    virtual ~IDeckLogImport() = default;

    // The import status dialog of the request's kind; the path of the log it read, empty when it
    // read none.
    virtual std::string RunLogImport(CMallowbyView& deck, const LOG_IMPORT_REQUEST& request) = 0;
    // "Select Alias" in its copy-from-deck mode with this deck preset; false on Cancel.
    virtual bool ChooseWebAlias(CMallowbyView& deck, WEB_LOG_ALIAS_CHOICE& choice) = 0;
    // The web-log import with the values the deck gathered.
    virtual void RunWebLogImport(CMallowbyView& deck, const WEB_LOG_IMPORT_REQUEST& request) = 0;
    // The playlist builder bound to this deck.
    virtual void RunBuildPlaylist(CMallowbyView& deck) = 0;
    // The playlist builder run on a given log without asking; by default the builder's own
    // dialog.
    virtual void RunBuildPlaylistFromLog(CMallowbyView& deck, const BUILD_PLAYLIST_REQUEST&) { RunBuildPlaylist(deck); }
};
