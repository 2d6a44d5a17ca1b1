// The call-entry screen's printout of the account and its order submissions.
#include "sales/entry/CSalesEntryDlg.h"

#include "core/settings/CIniCache.h"
#include "sales/CSalesUtility.h"
#include "sales/SalesAccountFiles.h"
#include "sales/SalesConfig.h"
#include "sales/browser/CSelectDlg.h"
#include "sales/browser/SalesBrowserPrints.h"
#include "sales/browser/SalesDialogRun.h"
#include "sales/entry/CSalesPrintOptionDlg.h"
#include "sales/entry/SalesAccountPrintout.h"
#include "sales/orders/CareerFairEvents.h"
#include "sales/orders/ui/CContractPasswordDlg.h"
#include "sales/orders/ui/CSalesJobFairDlg.h"
#include "sales/orders/ui/CSalesProductionEntryDlg.h"
#include "ui/controls/CDateEdit.h"
#include "ui/controls/CPhoneEdit.h"
#include "ui/CTextReportPrinter.h"
#include "ui/controls/CTimeEdit.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace
{

// A masked edit that shows only its mask holds nothing.
bool HoldsDigits(const std::string& text)
{
    // The parameter is unsigned char because isdigit is undefined for negative values, which a
    // plain char above 127 can have. An empty date mask such as "  /  /  " gives false.
    return std::any_of(text.begin(), text.end(), [](unsigned char ch) { return std::isdigit(ch); });
}

void PrintText(CTextReportPrinter& printer, int nFontSet, const std::string& text)
{
    // A blank line is printed as a single blank.
    printer.PrintLine(nFontSet, text.empty() ? std::string(" ") : text, 0, 0);
}

// Takes four printed lines: two blanks, the title and one more blank.
void PrintSectionHead(CTextReportPrinter& printer, int nFontSet, const char* title)
{
    PrintText(printer, nFontSet, {});
    PrintText(printer, nFontSet, {});
    PrintText(printer, nFontSet, title);
    PrintText(printer, nFontSet, {});
}

// Splits at line feeds and drops one carriage return before each, so files with either line ending
// print alike. "a\r\n\r\nb" gives "a", "" and "b". A final line feed adds no extra line, and empty
// text gives no lines at all.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace

void CSalesEntryDlg::OnPrint()
{
    if (!IsCommandEnabled(ID_PRINT))
        return;
    CSalesPrintOptionDlg options(this);
    // Asked before the printer is opened, so cancelling here leaves no print job behind.
    if (RunSalesDialog(options) != QDialog::Accepted)
        return;
    CTextReportPrinter printer;
    if (m_settings.printDialog)
        printer.SetPrintDialog(m_settings.printDialog);
    // Zero is the only result that lets the printout go on.
    if (printer.OpenPrinter(nullptr) != 0)
        return;
    const int nFontSet = StartSalesPrintJob(printer, SalesReportOutput::kLeftMargin);
    // A negative font set means there is nothing to print with, so the printout ends here without
    // reaching EndPage and EndDoc.
    if (nFontSet < 0)
        return;

    // Phone, fax and callback are taken from the edit fields and not from m_record, so the
    // printout shows what is on the screen, including changes not yet in the record.
    AccountPrintShown shown;
    shown.strPhone = m_pPhone->text().toStdString();
    shown.strFax = m_pFax->text().toStdString();
    const std::string date = m_pCallbackDate->text().toStdString();
    // The time is printed only along with a date: with just the mask in the date field, a time
    // that was typed in is left out as well.
    if (HoldsDigits(date))
    {
        shown.strCallbackDate = date;
        shown.strCallbackTime = m_pCallbackTime->text().toStdString();
    }
    shown.bCategoryMode = m_pUtility && m_pUtility->GetSettings().bCategoryMode;
    shown.strTown = TownText();
    for (const std::string& line : AccountPrintHeadLines(m_record, shown))
        PrintText(printer, nFontSet, line);
    if (options.m_bNotes)
    {
        PrintSectionHead(printer, nFontSet, "Notes: ");
        PrintNotesFile(printer, nFontSet);
    }
    if (options.m_bEventHistory)
    {
        PrintSectionHead(printer, nFontSet, "Event Pitches: ");
        PrintPitches(printer, nFontSet);
    }
    if (options.m_bOldCalls)
    {
        PrintSectionHead(printer, nFontSet, "Old Calls: ");
        PrintOldCalls(printer, nFontSet);
    }
    printer.EndPage();
    printer.EndDoc();
}

// Prints below a heading that OnPrint has already sent, so each early return leaves the heading
// with nothing under it while the rest of the printout goes on.
void CSalesEntryDlg::PrintNotesFile(CTextReportPrinter& printer, int nFontSet)
{
    if (!m_pUtility)
        return;
    SalesAccountFiles files(m_pUtility->GetSettings().strSalesDataFolder, [](const std::string& text) {
        ShowSalesMessage(text);
    });
    // The marker on the notes file is the one a notes edit sets, so it is tested before the text
    // is read.
    if (SalesAccountFiles::HasReadOnlyMarker(files.PathOf(SalesAccountFiles::Kind::notes, m_record)))
    {
        ShowMessage("Note file is being edited by another user");
        return;
    }
    std::string text;
    if (!files.ReadNotesForPrintout(m_record, text))
        return;
    // A line of the file can become several printed lines, as WrapNotesLine cuts it into pieces.
    // Old calls are printed without this step.
    for (const std::string& line : Lines(text))
        for (const std::string& piece : WrapNotesLine(line))
            PrintText(printer, nFontSet, piece);
}

void CSalesEntryDlg::PrintPitches(CTextReportPrinter& printer, int nFontSet)
{
    // Without a utility the multiplier is 1, which leaves the amounts unscaled.
    const int32_t multiplier = m_pUtility ? m_pUtility->GetSettings().nPitchAmountMultiplier : 1;
    // Follows the rows of the pitch list, not the order of the slots in the record, and skips rows
    // without a slot. Rows holding 3, -1 and 0 print pitches[3] and then pitches[0].
    for (int nSlot : m_rowSlots)
        if (nSlot >= 0)
            PrintText(printer, nFontSet,
                      PrintoutPitchLine(m_record.pitches[static_cast<size_t>(nSlot)], m_config, multiplier));
}

void CSalesEntryDlg::PrintOldCalls(CTextReportPrinter& printer, int nFontSet)
{
    if (!m_pUtility)
        return;
    SalesAccountFiles files(m_pUtility->GetSettings().strSalesDataFolder, [](const std::string& text) {
        ShowSalesMessage(text);
    });
    // Finding the file creates the old-call folder first.
    std::string text;
    if (!files.ReadAccountFile(SalesAccountFiles::Kind::oldCalls, m_record, text))
        return;
    for (const std::string& line : Lines(text))
        PrintText(printer, nFontSet, line);
}

// Starts from a copy of the configured submission, so the account name and start time filled in
// here never reach m_settings. Each call takes a fresh start time.
SubmissionContext CSalesEntryDlg::SubmissionFor() const
{
    SubmissionContext context = m_settings.submission;
    context.strAccountName = GetSalesText(m_record.szAccountName);
    context.start = Now();
    return context;
}

// Bundles the dialogs and hooks that the submission functions call when they need the operator.
// Most of the callbacks hold this screen's pointer, so the bundle must not be used after the
// screen is gone. Those that ask for something return false when the operator cancels.
SubmissionUi CSalesEntryDlg::MakeSubmissionUi()
{
    SubmissionUi ui;
    ui.productionForm = [this](ProductionOrder& order) {
        CIniCache store;
        CSalesProductionEntryDlg form(m_record, LoadProductionSettings(store, m_settings.strProductionSettingsFile),
                                      [this] { return Now(); }, this);
        form.SetUiHooks(SalesUiHooks());
        form.SetDialogRunner([](QDialog& dialog) { return RunSalesDialog(dialog); });
        if (RunSalesDialog(form) != QDialog::Accepted)
            return false;
        // Copied only after the form was accepted, so a cancelled form leaves the caller's order
        // as it was. The event form and the password prompt keep the same rule.
        order = form.m_order;
        return true;
    };
    ui.eventForm = [this](EventOrder& order) {
        CIniCache store;
        const std::string systemIni = m_settings.submission.strHomeFolder + "System/System.ini";
        CSalesJobFairDlg form(m_record, LoadCareerFairEvents(store, systemIni), this);
        if (RunSalesDialog(form) != QDialog::Accepted)
            return false;
        order = form.m_order;
        return true;
    };
    ui.chooseFolder = [this](std::string& folder) {
        // A hook that is not set gives the same answer as a cancel. The header editor below works
        // this way too.
        return m_settings.chooseTextFolder && m_settings.chooseTextFolder(folder);
    };
    ui.editHeader = [this](CTextFileHeader& header) {
        return m_settings.editStoryHeader && m_settings.editStoryHeader(header);
    };
    ui.askPassword = [this](std::string& password) {
        CContractPasswordDlg prompt(this);
        if (RunSalesDialog(prompt) != QDialog::Accepted)
            return false;
        password = prompt.m_strPassword;
        return true;
    };
    ui.showMessage = [](const std::string& text) { ShowSalesMessage(text); };
    return ui;
}

void CSalesEntryDlg::OnContracts()
{
    // The position of each entry is its case number in the switch below, so the two have to be
    // reordered together.
    const std::vector<std::string> entries = {"Launch Production Dialog", "Launch Contract Dialog", "Launch Event Form"};
    CSelectDlg select("Select Contract Dialog", "Select Dialog", entries, 0, false, this);
    if (select.DoModal() != QDialog::Accepted)
        return;
    switch (select.m_nSelected)
    {
    case 0: SubmitProductionOrder(); break;
    case 1: LaunchContractProgram(); break;
    case 2: SubmitEventOrder(); break;
    default: break;
    }
}

// The leading :: on the call is needed: without it the name would find this member instead of the
// free function that does the work. The event and contract commands do the same.
void CSalesEntryDlg::SubmitProductionOrder()
{
    // Built before the submission starts, so the start time is the moment of the command and not
    // the moment a form is closed.
    const SubmissionContext context = SubmissionFor();
    ::SubmitProductionOrder(context, MakeSubmissionUi(), {});
}

void CSalesEntryDlg::SubmitEventOrder()
{
    const SubmissionContext context = SubmissionFor();
    ::SubmitEventOrder(context, MakeSubmissionUi(), {});
}

void CSalesEntryDlg::LaunchContractProgram()
{
    // The program runs on its own; the handle's waiter collects it when it ends.
    ::LaunchContractProgram(SubmissionFor(), MakeSubmissionUi());
}
