/*
 * Replaces the sales chooser's dialogs with answers set beforehand, so selection code can run
 * without a user. A test fills the answer fields, runs the code, then reads back the recorded
 * captions, prompts, lists and counters. List answers are a queue, used up one per dialog, while
 * the other answers repeat until the test changes them. Apart from the list dialog, outputs are
 * written even when the matching OK flag is false, so a caller must go by the return value.
 */
#pragma once

#include "sales/ISalesChooserUi.h"
#include "sales/SalesShowSelection.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

// The chooser's dialogs answered from a script; every call is recorded. A list answer of -1
// cancels that dialog.
class ScriptedChooserUi : public ISalesChooserUi
{
public:
    struct ListCall
    {
        std::string caption;
        std::string prompt;
        std::vector<std::string> texts;
        bool bCheckBox = false;
    };

    bool SelectFromList(const std::string& caption, const std::string& prompt, const std::vector<std::string>& texts,
                        int& choice, bool* searchOldCalls) override
    {
        listCalls.push_back({caption, prompt, texts, searchOldCalls != nullptr});
        // An empty queue also cancels, but leaves choice untouched, whereas a scripted -1 is taken
        // off the queue and written to choice. The call is recorded in both cases.
        if (listAnswers.empty())
            return false;
        choice = listAnswers.front();
        listAnswers.pop_front();
        if (searchOldCalls)
            *searchOldCalls = bSearchOldCalls;
        return choice >= 0;
    }
    bool SearchText(ShowSpec& spec, std::string& text) override
    {
        ++searchCalls;
        spec.strSearchText = searchText;
        // Runs after the search text is stored, so it may replace spec.strSearchText; the text
        // output still gets the scripted searchText.
        if (advanced)
            advanced(spec);
        text = searchText;
        return bSearchOk;
    }
    bool DateRange(std::string& from, std::string& to) override
    {
        ++rangeCalls;
        from = fromText;
        to = toText;
        return bRangeOk;
    }
    bool EnterDate(const std::string& caption, std::string& date) override
    {
        dateCaptions.push_back(caption);
        date = dateText;
        return bDateOk;
    }
    bool PromptInput(const std::string& caption, const std::string& prompt, std::string& value) override
    {
        // Recorded before value is overwritten, so the entry shows the default the caller
        // proposed.
        prompts.push_back(caption + "|" + prompt + "|" + value);
        value = promptAnswer;
        return bPromptOk;
    }
    bool SelectEvents(const SalesConfig&, EventChoice& chosen) override
    {
        // Cleared first, so just the listed ids end up chosen; each id must be a valid index of
        // EventChoice.
        chosen = {};
        for (int id : events)
            chosen[static_cast<size_t>(id)] = true;
        return bEventsOk;
    }
    bool SelectEvent(const SalesConfig&, int& eventId) override
    {
        eventId = singleEvent;
        return bEventOk;
    }
    bool MonthYear(int& month, int& year) override
    {
        month = pickedMonth;
        year = pickedYear;
        return bMonthOk;
    }
    bool NotesOptions(const std::string& question, int& lines, bool& fromTop) override
    {
        // The question joins the ShowMessage texts in one list, which keeps their order.
        messages.push_back(question);
        lines = notesLines;
        fromTop = bNotesFromTop;
        return bNotesOk;
    }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }

    std::deque<int> listAnswers;
    bool bSearchOldCalls = false;
    std::vector<ListCall> listCalls;
    std::string searchText;
    // What the advanced search dialog writes into the show spec, when the user runs it.
    std::function<void(ShowSpec&)> advanced;
    bool bSearchOk = true;
    int searchCalls = 0;
    std::string fromText = "1/1/2020";
    std::string toText = "1/31/2020";
    bool bRangeOk = true;
    int rangeCalls = 0;
    std::string dateText = "3/4/2021";
    bool bDateOk = true;
    std::vector<std::string> dateCaptions;
    std::string promptAnswer = "5";
    bool bPromptOk = true;
    std::vector<std::string> prompts;
    std::vector<int> events;
    bool bEventsOk = true;
    int singleEvent = 1;
    bool bEventOk = true;
    int pickedMonth = 3;
    int pickedYear = 2024;
    bool bMonthOk = true;
    int notesLines = 3;
    bool bNotesFromTop = true;
    bool bNotesOk = true;
    std::vector<std::string> messages;
};
