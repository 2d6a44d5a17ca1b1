#pragma once

#include "ui/dialogs/CCopyFilesJob.h"

#include <string>

// Copies one file in a progress window of its own, without making the caller wait; nothing
// happens when either path is empty. May be called from any thread: the window is opened on the
// user-interface thread and closes itself when the copy has finished.
void CopyFileOnThread(const std::string& source, const std::string& destination, bool bSkipIfIdentical,
                      const COPY_FILES_SETTINGS& settings);
