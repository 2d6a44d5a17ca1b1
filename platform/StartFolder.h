#pragma once

#include <string>

// The folder a dialog that picks a file opens on. Folder settings may still hold what the
// station's original platform wrote ("w:\text&Audio\", "NONE"); one that leads to no folder on
// this system gives the fallback instead, so that no dialog opens on a folder that is not there
// (or, worse, on the folder the program happened to be started in).
struct START_FOLDER
{
    // The folder as given, or the fallback.
    std::string strFolder;
    bool bFellBack = false;
    // The fallback is not there either: nothing can be shown.
    bool bFallbackMissing = false;
    // The first fall-back from that folder in this run: worth one line in the trace log.
    bool bFirstFallBack = false;
};

// bMakeFallback: the fallback is made when missing (a station's own folder, such as its files
// folder, that a new station may not have yet).
START_FOLDER StartFolder(const std::string& folder, const std::string& fallback, bool bMakeFallback = false);
