#pragma once

#include <array>
#include <string>
#include <vector>

class SalesConfig;
struct ShowSpec;

// The dialogs that the sales store runs while the user chooses what the browser shows and how a
// report is made. Every call is modal and returns false when the user cancels.
class ISalesChooserUi
{
public:
    // One flag per event id; index 0 is unused.
    using EventChoice = std::array<bool, 1000>;

    virtual ~ISalesChooserUi() = default;

    // The list dialog, single selection, starting on the first text. With searchOldCalls given,
    // the "&Search Old Calls Files" box is shown and its state comes back there.
    virtual bool SelectFromList(const std::string& caption, const std::string& prompt,
                                const std::vector<std::string>& texts, int& choice, bool* searchOldCalls) = 0;
    // "Sales Text Search" on the show spec: writes the search text (and through its advanced
    // search, the field search texts and the advanced-search flag) and returns the text.
    virtual bool SearchText(ShowSpec& spec, std::string& text) = 0;
    // "Date Range Entry": the two dates as "month/day/year" texts.
    virtual bool DateRange(std::string& from, std::string& to) = 0;
    // The masked date dialog: the date as a "month/day/year" text.
    virtual bool EnterDate(const std::string& caption, std::string& date) = 0;
    // The one-line prompt.
    virtual bool PromptInput(const std::string& caption, const std::string& prompt, std::string& value) = 0;
    // The event selector in multiple-selection mode.
    virtual bool SelectEvents(const SalesConfig& config, EventChoice& chosen) = 0;
    // The event selector in single-selection mode: the chosen event's id.
    virtual bool SelectEvent(const SalesConfig& config, int& eventId) = 0;
    // The month picker: a month 1..12 and a year.
    virtual bool MonthYear(int& month, int& year) = 0;
    // The notes-options dialog asking the question: lines to copy and whether from the top.
    virtual bool NotesOptions(const std::string& question, int& lines, bool& fromTop) = 0;
    // A task-modal message.
    virtual void ShowMessage(const std::string& text) = 0;
};
