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
    // False when nothing opened the file; refused runs when the desktop's opener refuses it
    // later. Either way the user has been told why.
    std::function<bool(const std::string& path, std::function<void()> refused)> ShellOpen;
};

// Hands the new file on; untaken runs when neither the pop-up nor the desktop took it: at once,
// or once the desktop's opener has refused it.
void HandOnNewRecording(const RECORDING_POPUP& popup, const std::string& newFile, const std::string& aliasForm,
                        const std::function<void()>& untaken);
// What the user is told then: the new cut is there, empty.
std::string UntakenRecordingText(const std::string& newFile);
