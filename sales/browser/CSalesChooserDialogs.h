#pragma once

#include "sales/ISalesChooserUi.h"

#include <functional>

class QWidget;

// The record store's show-spec and report choices, answered by the sales dialogs over a parent
// window.
class CSalesChooserDialogs : public ISalesChooserUi
{
public:
    explicit CSalesChooserDialogs(QWidget* pParent) : m_pParent(pParent) {}

    bool SelectFromList(const std::string& caption, const std::string& prompt, const std::vector<std::string>& texts,
                        int& choice, bool* searchOldCalls) override;
    bool SearchText(ShowSpec& spec, std::string& text) override;
    bool DateRange(std::string& from, std::string& to) override;
    bool EnterDate(const std::string& caption, std::string& date) override;
    bool PromptInput(const std::string& caption, const std::string& prompt, std::string& value) override;
    // The event selector lives with the call-entry screen, which this library does not reach:
    // the window that runs the choices hands it over. Without one these choices are cancelled.
    std::function<bool(EventChoice& chosen)> selectEvents;
    std::function<bool(int& eventId)> selectEvent;
    bool SelectEvents(const SalesConfig& config, EventChoice& chosen) override;
    bool SelectEvent(const SalesConfig& config, int& eventId) override;
    bool MonthYear(int& month, int& year) override;
    bool NotesOptions(const std::string& question, int& lines, bool& fromTop) override;
    void ShowMessage(const std::string& text) override;

private:
    QWidget* m_pParent;
};
