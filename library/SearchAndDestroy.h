#pragma once

#include <string>
#include <vector>

// Search And Destroy without its window: the folders of "$SDPaths.dat", the cut's companion
// files, and one folder's deletions per step, with the text the dialog shows.
class CSearchAndDestroy
{
public:
    static constexpr const char* kFolderListName = "$SDPaths.dat";

    // "%s$SDPaths.dat" in the home folder.
    static std::string FolderListPath(const std::string& homeFolder);
    // Reads the folder list; false when it cannot be read.
    bool LoadFolders(const std::string& listPath);
    // A path is cut to its file name ('\' or '/' both end a folder).
    static std::string FileNameOnly(const std::string& name);
    // A name that could reach outside the listed folders: empty, "." or "..", or with a ".." step.
    static bool IsRefusedName(const std::string& name);
    // The name to delete, given ".wav" (".mpg" in TV mode) when it has no extension.
    static std::string CompleteName(const std::string& name, bool bTVMode);
    // The companion files of the name in one folder, in order, each with whether it is logged.
    struct COMPANION
    {
        std::string path;
        bool bLogged = true;
    };
    static std::vector<COMPANION> Companions(const std::string& folder, const std::string& name);

    // Starts a run over every folder with the completed name.
    void Start(const std::string& name);
    // Works the next folder; false once none is left.
    bool Step();
    bool HasNext() const { return m_nNext < m_folders.size(); }
    std::string PathsText() const;

    const std::vector<std::string>& Folders() const { return m_folders; }

private:
    std::vector<std::string> m_folders;
    std::vector<std::string> m_blocks;
    std::string m_strName;
    size_t m_nNext = 0;
};
