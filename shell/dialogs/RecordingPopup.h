#pragma once

#include <functional>
#include <string>
#include <vector>

// How a new recording is handed on by "&Record..." and the media log's "&New". The station's
// recording pop-up comes with this program: it lies in the program's folder, works there and is
// given the public audio folder below it, the new file and the folder's alias form. The file then
// goes to the desktop's program for its type as well. Without the pop-up, or with its use
// switched off, only the desktop opens the file.
struct RECORDING_POPUP
{
    std::string strProgramFolder;
    bool bUsePopup = false; // [Record] "UsePopupUtility"
    std::function<bool(const std::vector<std::string>& args, const std::string& workingFolder)> StartProgram;
    std::function<void(const std::string& path)> ShellOpen;
};

void HandOnNewRecording(const RECORDING_POPUP& popup, const std::string& newFile, const std::string& aliasForm);
