#pragma once

#include <functional>
#include <string>

// How a control or dialog makes itself heard: the beep of a refused key, a task-modal message
// box with an OK button, and the help page of a topic. Each control holds its own copy so that
// a test can count beeps and read messages without a modal box.
struct CUiHooks
{
    std::function<void()> Beep;
    std::function<void(const std::string& text)> MessageBox;
    std::function<void(const std::string& topic)> ShowHelpTopic;
    // A task-modal box under a caption of its own ("Error", "Folder not found").
    std::function<void(const std::string& text, const std::string& caption)> MessageBoxCaptioned;
    // A task-modal Yes/No question; true for Yes.
    std::function<bool(const std::string& text)> AskYesNo;
    // The same with No preselected, for questions whose Yes loses work or ends the program.
    std::function<bool(const std::string& text)> AskYesNoDefaultNo;
    // The wait cursor over the whole program while a blocking call runs; each Begin has its End.
    std::function<void()> BeginWaitCursor;
    std::function<void()> EndWaitCursor;

    // The system beep and a Qt message box; help does nothing until the application hands its
    // own help over.
    static CUiHooks Default();
};
