#pragma once

#include <string>

// The audio-file chooser as the players run it: in, where to start; out, the choice.
struct CUT_CHOICE_REQUEST
{
    std::string strPrompt;
    std::string strSettingsName;
    std::string strHelpTopic; // empty: the settings name
    std::string strFileTypes;
    std::string strFolder; // in and out; ends with a separator
    std::string strName;   // in and out
    int nMaxNameLength = 0;      // 0: no limit
    bool bHideTextFiles = false; // ".txt" files are not listed
};
