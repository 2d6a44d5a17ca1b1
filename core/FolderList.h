#pragma once

#include <functional>
#include <string>
#include <vector>

// One of the station's named folders: the alias shown to people and the folder it stands for
// (the application's lists end every path with a separator).
struct FOLDER_ALIAS
{
    std::string strAlias;
    std::string strPath;
};

// Reads the application's folder list: the custom folders ("CusDir32.dat"), or the ingest
// folders when bIngest is set. The application object supplies it.
using FolderListSource = std::function<std::vector<FOLDER_ALIAS>(bool bIngest)>;

// Where FillFolderList puts the aliases: a list box of some window.
class IFolderListSink
{
public:
    virtual ~IFolderListSink() = default;
    virtual void ResetContent() = 0;
    virtual void AddString(const std::string& text) = 0;
};

// Loads the folder list; with a list box, empties it, adds every alias to it, replaces paths by
// the folders in the same order and returns true. Without one returns false and fills nothing.
bool FillFolderList(IFolderListSink* pListBox, std::vector<std::string>& paths, bool bIngest,
                    const FolderListSource& source);
