#pragma once

#include <functional>
#include <string>
#include <vector>

class CNotepadEmailDlg;
class EmailAddressDlg;
class EmailFolderDlg;

// What a notepad's Web, Send and Email commands ask of the program and the person; tests answer
// each entry.
struct NOTEPAD_EXPORT_HOOKS
{
    // The web-capture alias picker: the chosen alias line and the alias's in-folder; false for
    // Cancel. The program sets it where the picker is built; without it Web says it is not available.
    std::function<bool(std::string& aliasLine, std::string& inFolder)> ChooseCaptureAlias;
    // The address book dialogs, set up; true for OK.
    std::function<bool(EmailAddressDlg& dialog)> RunAddressDialog;
    std::function<bool(EmailFolderDlg& dialog)> RunFolderDialog;
    std::function<bool(CNotepadEmailDlg& dialog)> RunEmailDialog;
    // Converts a WAV file to MP3 at the target; false with the reason when it failed.
    std::function<bool(const std::string& source, const std::string& target, std::string& error)> ConvertToMp3;
    // Starts a program with its arguments without waiting; false when it cannot be started.
    std::function<bool(const std::string& program, const std::vector<std::string>& arguments)> StartProgram;
    // The Outlook route; empty while the program has no such mailer, and the route then says so.
    std::function<void(const std::string& subject, const std::string& body,
                       const std::vector<std::string>& attachments)>
        SendThroughOutlook;

    static NOTEPAD_EXPORT_HOOKS& Get();
};
