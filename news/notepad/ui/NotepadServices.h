#pragma once

#include "core/settings/IniTypes.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class CNotePadHyperLinkInfoDlg;
class CQVNoteView;
class INotepadStation;
class IPlayRotationEngine;
class QFont;
class QPrinter;
struct FILE_CHOICE_REQUEST;

// What the notepads' play cards, markup, printing and the story viewer use of the program and
// the desktop. The program's set is made at start-up (Default); tests answer each entry.
struct NOTEPAD_SERVICES
{
    // A task-modal box under a caption.
    std::function<void(const std::string& text, const std::string& caption)> MessageBox;
    // A task-modal Yes/No question; true for Yes.
    std::function<bool(const std::string& text)> AskYesNo;
    // "Audio Failed To Play" for the file: the button's code (CAudioRetryExternalDlg).
    std::function<int(const std::string& path)> RetryDialog;
    // The desktop's "open" of an address or file: 0 when it was handed over, else the error
    // code of the table of ShellOpenErrorText.
    std::function<int(const std::string& target)> ShellOpen;
    // The program-wide rotation engine.
    std::function<IPlayRotationEngine*()> RotationEngine;
    // Relays and now-playing; none switches nothing.
    std::function<INotepadStation*()> Station;
    // The audio chooser; true on OK.
    std::function<bool(FILE_CHOICE_REQUEST& request)> SelectFile;
    // The metadata editor on a file (in its log-it mode for Log It): true on OK. The program
    // sets it when the audio library is there.
    std::function<bool(const std::string& path, bool bLogIt)> EditMetadata;
    // "New File Name": the cleaned answer; false for Cancel.
    std::function<bool(const std::string& caption, const std::string& prompt, std::string& answer)> PromptInput;
    // Copies the (source, target) pairs, with progress.
    std::function<void(const std::vector<std::pair<std::string, std::string>>& files)> CopyFiles;
    // The story's use is counted.
    std::function<void(const std::string& path)> CountTimesUsed;
    // The hyperlink dialog, set up; true on OK.
    std::function<bool(CNotePadHyperLinkInfoDlg& dialog)> RunHyperlinkDialog;
    // The notepad chooser of Rip + Read: the chosen notepad, or none for Cancel.
    std::function<CQVNoteView*()> ChooseNotepad;
    // The font dialog from the font; true on OK with the choice.
    std::function<bool(QFont& font)> ChooseFont;
    // The print dialog on the printer; true to print.
    std::function<bool(QPrinter& printer)> PrintDialog;
    // The page-setup dialog with the margins in thousandths of an inch; true on OK.
    std::function<bool(QPrinter& printer, RECT& margins)> PageSetup;
    // Runs a program with its arguments and waits for it; false when it could not start.
    std::function<bool(const std::string& program, const std::vector<std::string>& arguments)> RunAndWait;

    static NOTEPAD_SERVICES& Get();
    static NOTEPAD_SERVICES Default();
};
