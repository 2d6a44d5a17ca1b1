/*
 * Answers each question of the chooser interface by running one modal dialog and copying its
 * result into the caller's references. The methods share one contract: false means cancelled, and
 * the result references are written only after the dialog was accepted. The event choices are the
 * exception, being passed on to callbacks that the owning window may set. Every dialog is a local
 * object, so its members must be read before the method returns.
 */
#include "sales/browser/CSalesChooserDialogs.h"

#include "sales/browser/CDateRangeEntry.h"
#include "sales/browser/CSalesMonthYearPickerDlg.h"
#include "sales/browser/CSalesReportNotesOptionsDlg.h"
#include "sales/browser/CSalesTxtSearchDlg.h"
#include "sales/browser/CSelectDlg.h"
#include "sales/browser/SalesDialogRun.h"
#include "ui/dialogs/CMaskedDateDlg.h"
#include "ui/dialogs/CPromptInputDlg.h"

bool CSalesChooserDialogs::SelectFromList(const std::string& caption, const std::string& prompt,
                                          const std::vector<std::string>& texts, int& choice, bool* searchOldCalls)
{
    CSelectDlg dialog(caption, prompt, texts, 0, false, m_pParent);
    // A null searchOldCalls means the question has no such option: the check is not requested, and
    // no answer is written back.
    if (searchOldCalls)
        dialog.ShowOldCallsCheck();
    if (dialog.DoModal() != QDialog::Accepted)
        return false;
    choice = dialog.m_nSelected;
    if (searchOldCalls)
        *searchOldCalls = dialog.m_bSearchOldCalls != 0;
    // Accepting with nothing selected counts as a cancel. By then choice already holds the
    // negative index, so callers must test the return value before using it.
    return choice >= 0;
}

bool CSalesChooserDialogs::SearchText(ShowSpec& spec, std::string& text)
{
    CSalesTxtSearchDlg dialog(spec, m_pParent);
    if (dialog.DoModal() != QDialog::Accepted)
        return false;
    text = dialog.m_strSearchText;
    return true;
}

bool CSalesChooserDialogs::DateRange(std::string& from, std::string& to)
{
    CDateRangeEntry dialog(m_pParent);
    if (dialog.DoModal() != QDialog::Accepted)
        return false;
    from = dialog.m_strStart;
    to = dialog.m_strEnd;
    return true;
}

bool CSalesChooserDialogs::EnterDate(const std::string& caption, std::string& date)
{
    CMaskedDateDlg dialog(caption, m_pParent);
    // This dialog is handed to RunSalesDialog directly, the same helper that the DoModal methods
    // of the sales dialogs use.
    if (RunSalesDialog(dialog) != QDialog::Accepted)
        return false;
    date = dialog.m_strResult;
    return true;
}

bool CSalesChooserDialogs::PromptInput(const std::string& caption, const std::string& prompt, std::string& value)
{
    // value works both ways: it is given to the dialog, and is replaced only on OK.
    CPromptInputDlg dialog(caption, prompt, value, m_pParent);
    if (RunSalesDialog(dialog) != QDialog::Accepted)
        return false;
    value = dialog.m_strText;
    return true;
}

bool CSalesChooserDialogs::SelectEvents(const SalesConfig&, EventChoice& chosen)
{
    // Calling an empty std::function throws, so it is tested first; the configuration argument is
    // not used.
    return selectEvents && selectEvents(chosen);
}

bool CSalesChooserDialogs::SelectEvent(const SalesConfig&, int& eventId)
{
    return selectEvent && selectEvent(eventId);
}

bool CSalesChooserDialogs::MonthYear(int& month, int& year)
{
    CSalesMonthYearPickerDlg dialog(m_pParent);
    if (dialog.DoModal() != QDialog::Accepted)
        return false;
    month = dialog.m_nMonth;
    year = dialog.m_nYear;
    return true;
}

bool CSalesChooserDialogs::NotesOptions(const std::string& question, int& lines, bool& fromTop)
{
    CSalesReportNotesOptionsDlg dialog(m_pParent);
    // The question is shown as the window title, replacing the one the dialog was built with.
    dialog.setWindowTitle(QString::fromStdString(question));
    if (dialog.DoModal() != QDialog::Accepted)
        return false;
    lines = dialog.m_nLines;
    fromTop = dialog.m_nFromTop != 0;
    return true;
}

void CSalesChooserDialogs::ShowMessage(const std::string& text)
{
    ShowSalesMessage(text);
}
