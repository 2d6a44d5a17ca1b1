#pragma once

#include <functional>
#include <string>

// How the sales database classes speak to the user: a task-modal box with an OK button under a
// caption of its own (an empty caption: the program's title), and a task-modal Yes/No question
// (true for Yes). Tests script both.
struct SalesDbPrompts
{
    std::function<void(const std::string& text, const std::string& caption)> messageBox;
    std::function<bool(const std::string& text)> askYesNo;

    void Show(const std::string& text, const std::string& caption) const
    {
        if (messageBox)
            messageBox(text, caption);
    }
    bool Ask(const std::string& text) const { return askYesNo ? askYesNo(text) : false; }
};
