/*
 * Offers a new recording to the pop-up program first and then to the desktop, and words the
 * message for when neither takes it. The order matters, because the pop-up's answer decides which
 * refusal callback the desktop's opener gets.
 */
#include "shell/dialogs/RecordingPopup.h"

#include "core/PathText.h"
#include "platform/PathMap.h"

#include <fmt/printf.h>

#include <unistd.h>

void HandOnNewRecording(const RECORDING_POPUP& popup, const std::string& newFile, const std::string& aliasForm,
                        const std::function<void()>& untaken)
{
    // No program folder known: there is no pop-up to look for.
    const std::string folder = popup.strProgramFolder.empty() ? "" : ResolvePath(AppendBackslash(popup.strProgramFolder));
    // Without a folder this is a bare file name; the folder test comes first in the condition
    // below, so it is not looked up in the working folder.
    const std::string program = folder + "Vrendal.exe";
    bool bTaken = false;
    if (!folder.empty() && popup.bUsePopup && popup.StartProgram && ::access(program.c_str(), R_OK) == 0)
        bTaken = popup.StartProgram({program, folder + "USERS/PUBLIC/AUDIODAT/", ResolvePath(newFile), aliasForm},
                                    folder);
    // The pop-up has the file whatever the desktop answers.
    const bool bOpened = popup.ShellOpen && popup.ShellOpen(newFile, bTaken ? std::function<void()>() : untaken);
    // An immediate failure is reported here; a later refusal reaches untaken through the callback
    // passed above.
    if (!bTaken && !bOpened)
        untaken();
}

std::string UntakenRecordingText(const std::string& newFile)
{
    return fmt::sprintf("No recorder took the new cut\n%s\n\nIt stays there, empty, until a recording is put into it.",
                        ResolvePath(newFile));
}
