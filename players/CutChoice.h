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

    // Starts the chooser at a stored cut or rotation ("" leaves it as it is): ".wav" is added to a
    // name without one, and a name without a folder starts in the default folder. With
    // bLeadingSeparatorIsName a separator only in front ("\Jingle") counts as no folder too.
    void StartAt(std::string start, const std::string& defaultFolder, bool bLeadingSeparatorIsName)
    {
        if (start.empty())
            return;
        if (start.find('.') == std::string::npos)
            start += ".wav";
        const size_t nSlash = start.find_last_of("\\/");
        if (nSlash == std::string::npos || (bLeadingSeparatorIsName && nSlash == 0))
        {
            strFolder = defaultFolder;
            strName = start;
            return;
        }
        strFolder = start.substr(0, nSlash + 1);
        strName = start.substr(nSlash + 1);
    }
};
