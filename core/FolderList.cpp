/*
 * Reads folders from a source and adds aliases and paths in one loop, so paths[n] belongs to the
 * nth alias added; an empty source gives empty lists and true.
 */
#include "core/FolderList.h"

bool FillFolderList(IFolderListSink* pListBox, std::vector<std::string>& paths, bool bIngest,
                    const FolderListSource& source)
{
    const std::vector<FOLDER_ALIAS> folders = source ? source(bIngest) : std::vector<FOLDER_ALIAS>();
    if (!pListBox)
        return false;
    pListBox->ResetContent();
    paths.clear();
    for (const FOLDER_ALIAS& folder : folders)
    {
        pListBox->AddString(folder.strAlias);
        paths.push_back(folder.strPath);
    }
    return true;
}
