#pragma once

// The chooser's program-wide choices of when it reads a folder afresh ([Automation] of the
// user's settings file).
struct FILE_SELECT_FLAGS
{
    bool bDisplayListEveryTime = true; // "FileSelect Display List Every Time"
    bool bAlways = true;               // "AutoLoadFileSelectListAlways"
    bool bOnSelect = true;             // "AutoLoadFileSelectListOnSelect"
    bool bOnFilter = true;             // "AutoLoadFileSelectListOnFilter"
};
