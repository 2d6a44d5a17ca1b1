#pragma once

#include "core/FolderList.h"

#include <string>
#include <vector>

// The station's named folders as the file and folder choosers offer them: the application's
// folder list without the aliases that an ignore file hides. Never empty: with nothing left it
// holds the alias "C" for "C:\".
class CFolderAliasList
{
public:
    enum IgnoreKind
    {
        kIgnoreNone = 0,
        kIgnoreAudio = 1, // "System/$AUDIGNR.DAT" under the home folder
        kIgnoreText = 2,  // "System/$TXTIGNR.DAT"
    };

    // Loads at once. homeFolder is the station's home folder, where the ignore files are.
    CFolderAliasList(int nIgnoreKind, bool bIngest, FolderListSource source, std::string homeFolder);

    // Reads the ignore file and the folder list again.
    void Load();
    // The alias equals an ignore entry, letter case ignored.
    bool IsIgnored(const std::string& alias) const;
    // The first listed folder that holds the path (either separator), or -1.
    int FindFolderIndex(const std::string& path) const;
    // The path written from its folder's alias ("Music/Rock/a.wav"); empty outside every folder.
    std::string PathToAliasForm(const std::string& path) const;
    // The path is one of the listed folders itself.
    bool IsListedFolder(const std::string& path) const;

    const std::vector<std::string>& GetAliases() const { return m_aliases; }
    const std::vector<std::string>& GetPaths() const { return m_paths; }
    const std::vector<std::string>& GetIgnoreEntries() const { return m_ignoreEntries; }
    int GetCount() const { return m_nCount; }

private:
    void ReadIgnoreFile();

    std::vector<std::string> m_aliases;
    std::vector<std::string> m_paths;
    std::vector<std::string> m_ignoreEntries;
    int m_nCount = 0;
    int m_nIgnoreKind = kIgnoreNone;
    bool m_bIngest = false;
    FolderListSource m_source;
    std::string m_strHomeFolder;
};
