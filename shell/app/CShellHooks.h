#pragma once

#include <functional>
#include <string>
#include <vector>

class QDialog;

// What the application object's services ask of the desktop: the shell's "open", starting a
// separate program, the folder and list choosers and modal dialogs. Tests replace them to see
// what would have been opened, started or asked.
struct CShellHooks
{
    // What a caller does once the desktop has refused its target (the user was told why).
    using REFUSED = std::function<void()>;
    // Opens a file path or a URL ("https:", "mailto:") with the desktop's program for it, never
    // waiting for it; false when nothing can open it. A refusal known only later, when the
    // desktop's opener has answered, runs refused (when given) then.
    std::function<bool(const std::string& target, REFUSED refused)> ShellOpen;
    // Starts the program of the command line (split into an argument vector, never through a
    // shell) without waiting for it; false when it could not be started.
    std::function<bool(const std::string& commandLine)> StartProgram;
    // True when a program whose executable has that file name runs.
    std::function<bool(const std::string& fileName)> IsProgramRunning;
    // Runs a dialog modally and returns its result.
    std::function<int(QDialog& dialog)> RunModal;
    // "Select Folder" with its prompt, starting at the folder; true on OK with the choice.
    std::function<bool(const std::string& prompt, const std::string& startFolder, std::string& chosen)> ChooseFolder;
    // A list chooser with title and prompt: the chosen index, or -1 when cancelled.
    std::function<int(const std::string& title, const std::string& prompt, const std::vector<std::string>& items)>
        SelectFromList;
    // The open-file dialog with its filter ("Text Files (*.txt)|*.txt|..."); empty when cancelled.
    std::function<std::string(const std::string& filter)> ChooseFileToOpen;

    static CShellHooks Default();

    // The shell's "open" on this system, the default ShellOpen: the desktop's opener takes the
    // file or URL. When nothing takes it (no desktop session that opens files and no
    // "xdg-open", or an opener that finds no program for it) the user is told in a box what to
    // install. Without "xdg-open" that is at once and the result is false; the opener's answer
    // comes later, on the window thread, and belongs to the main window: an opener still running
    // when it goes is ended with it, unheard.
    static bool OpenOnDesktop(const std::string& target, REFUSED refused);
    static constexpr const char* kNoOpenerCaption = "Cannot Open";
    static std::string NoOpenerText(const std::string& target);
};
