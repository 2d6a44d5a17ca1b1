/*
 * Fills the folder dialogs' context from theApp afresh at each call, so a changed personal folder
 * shows up next time.
 */
#include "shell/services/StationFolderContext.h"

#include "shell/app/CQVApp.h"

FOLDER_DIALOG_CONTEXT StationFolderContext()
{
    FOLDER_DIALOG_CONTEXT context;
    context.source = theApp.m_customFolderSource;
    context.strHomeFolder = theApp.m_stationConfig.szHomeFolder;
    context.strCustomDirFile = theApp.GetCustomDirFile();
    context.strPersonalFolder = theApp.m_strPersonalFolder;
    return context;
}
