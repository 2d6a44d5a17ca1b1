/*
 * Passes a player's request to the application's SelectFile hook and copies the chosen folder and
 * name back only on success, so a cancelled choice or an unset hook returns false and leaves the
 * request unchanged.
 */
#include "players/ui/CutChooser.h"

#include "shell/app/CQVApp.h"

bool RunCutChooser(CUT_CHOICE_REQUEST& request)
{
    if (!theApp.m_programHooks.SelectFile)
        return false;
    FILE_CHOICE_REQUEST choice;
    choice.strPrompt = request.strPrompt;
    choice.strSettingsName = request.strSettingsName;
    choice.strHelpTopic = request.strHelpTopic.empty() ? request.strSettingsName : request.strHelpTopic;
    choice.strFileTypes = request.strFileTypes;
    choice.strFolder = request.strFolder;
    choice.strMask = request.strName;
    choice.bExcludeTextFiles = request.bHideTextFiles;
    choice.nMaxNameLength = request.nMaxNameLength;
    if (!theApp.m_programHooks.SelectFile(choice))
        return false;
    request.strFolder = choice.strFolder;
    request.strName = choice.strFile;
    return true;
}
