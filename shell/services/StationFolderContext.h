#pragma once

#include "ui/dialogs/FolderDialogContext.h"

// What the station's folder dialogs show, from the application object: its custom folders and
// their file, the home folder and the user's personal folder.
FOLDER_DIALOG_CONTEXT StationFolderContext();
