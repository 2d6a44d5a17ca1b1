#pragma once

#include <string>
#include <vector>

class CIniCache;

// The choices behind the capture alias picker: the in paths offered by the capture system's
// "dbcapture.ini" in the home folder, the destinations of the chosen in path's "DBFolder.dat",
// and what the picker hands back. It only chooses; it moves no file.
class CaptureAliasPicker
{
public:
    // One automation deck as the deck copy sees it: whether its window is open, its playlist name
    // and the capture choices its web-log import last stored.
    struct DECK_CHOICE
    {
        bool bOpen = false;
        std::string strPlaylistName;
        std::string strSourcePath;
        std::string strInPath;
        std::string strAlias;
    };

    // settings: the user's settings file; homeFolder ends with a separator.
    CaptureAliasPicker(CIniCache& settings, std::string homeFolder);

    // Reads "dbcapture.ini" and the remembered in path and loads that in path's destinations.
    void Open();

    // "AllowMultiSendLists": whether the in-path selector is shown.
    bool AllowMultipleSendLists() const { return m_bAllowMultiSendLists; }
    // The in-path texts: "New Files Path" first (also when empty), then the "In%d" names.
    const std::vector<std::string>& InPathEntries() const { return m_inPathEntries; }
    int InPathIndex() const { return m_nInPathIndex; }
    // Chooses another in path and reloads its destinations; the first one is selected.
    void SelectInPath(int index);
    // The folder of the chosen in path, ending with a separator.
    const std::string& InPath() const { return m_strInPath; }
    // The "DBFolder.dat" the destinations came from.
    const std::string& DestinationFile() const { return m_strDestinationFile; }

    // The raw destination lines and the texts shown for them (the text before the first ';').
    const std::vector<std::string>& DestinationLines() const { return m_destinationLines; }
    std::vector<std::string> DestinationNames() const;
    int DestinationIndex() const { return m_nDestinationIndex; }
    void SelectDestination(int index);

    // Takes an open deck's last choices: its in path (a folder; the entry with that exact text is
    // selected when there is one) with that folder's destinations, its alias and its source path.
    // False, changing nothing, when the deck is closed or unknown.
    bool CopyFromDeck(const DECK_CHOICE& deck);
    std::string m_strSourcePath;

    // OK: remembers the in path and gives the chosen destination line ("" when there is none).
    std::string Accept();

    // The texts of the deck selector: "Automation Deck %d - " and the playlist name, or "?".
    static std::vector<std::string> DeckNames(const std::vector<DECK_CHOICE>& decks);
    // The destination lines of a "DBFolder.dat" as it would list them; empty when unreadable.
    static std::vector<std::string> ReadDestinationLines(const std::string& path);
    // The text shown for a destination line.
    static std::string DestinationName(const std::string& line);

private:
    std::string IniPath() const;
    void LoadDestinations();

    CIniCache& m_settings;
    std::string m_strHomeFolder;
    bool m_bAllowMultiSendLists = true;
    std::string m_strNewFilesPath;
    std::vector<std::string> m_inPathEntries;
    int m_nInPathIndex = -1;
    std::string m_strInPath;
    std::string m_strDestinationFile;
    std::vector<std::string> m_destinationLines;
    int m_nDestinationIndex = -1;
};
