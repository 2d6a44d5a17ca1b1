#pragma once

#include "core/FolderList.h"

#include <string>

// What the folder dialogs need of the program: the custom folder list and its file, the home
// folder (where the ignore files are) and the user's personal files folder. The application
// object fills it; tests point it at a folder of their own.
struct FOLDER_DIALOG_CONTEXT
{
    FolderListSource source;
    std::string strHomeFolder;
    std::string strCustomDirFile;   // "CusDir32.dat", where new custom folders are added
    std::string strPersonalFolder;
};
