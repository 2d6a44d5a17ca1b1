#pragma once

#include "platform/CTime.h"

#include <string>

// What the trace log writer uses of an automation deck when a line goes to the deck's log
// instead of the application's. The deck fills it from its playlist and window.
struct TRACE_LOG_DECK
{
    std::string strPlaylistName;
    bool bRunning = false;
    int nCurrentLine = 0; // from 0
    int nDeckNumber = 0;  // from 0
    bool bLogEnabled = false; // [Log] "<deck number + 1>"
    bool bHasWindow = false;
    int nWindowDeckIndex = 0; // the deck window's deck index, from 0
    CTime lastStarted;        // when the deck was last started
};
