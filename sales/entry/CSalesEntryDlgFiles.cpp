// The call-entry screen's notes, old calls and number blocking.
#include "sales/entry/CSalesEntryDlg.h"

#include "sales/CSalesUtility.h"
#include "sales/SalesAccountFiles.h"
#include "sales/SalesConfig.h"
#include "sales/browser/SalesDialogRun.h"
#include "sales/entry/CSalesDoNotCallDlg.h"
#include "ui/controls/CPhoneEdit.h"
#include "ui/dialogs/CStandardEditDlg.h"

namespace
{

// Only called with a utility: the commands are disabled without one.
SalesAccountFiles AccountFiles(const CSalesUtility& utility)
{
    return SalesAccountFiles(utility.GetSettings().strSalesDataFolder,
                             [](const std::string& text) { ShowSalesMessage(text); });
}

} // namespace

std::string CSalesEntryDlg::GetNotesFileName() const
{
    return CSalesUtility::GetNotesFileName(m_record);
}

void CSalesEntryDlg::OnOpenNotes()
{
    if (!IsCommandEnabled(ID_OPEN_NOTES))
        return;
    SalesAccountFiles files = AccountFiles(*m_pUtility);
    const bool bReadOnly = m_nMode == modeViewOnly;
    // Another person's edit keeps even a reader out: what they save would replace what is shown.
    if (!files.BeginNotesEdit(m_record, m_strCaller))
        return;
    std::string text;
    if (!files.ReadAccountFile(SalesAccountFiles::Kind::notes, m_record, text))
    {
        files.EndNotesEdit(m_record);
        return;
    }
    files.SetNotesMarker(m_record);
    CStandardEditDlg editor(text, GetSalesText(m_record.szAccountName), m_strCaller, bReadOnly, this);
    // Written before the claim ends, so that nobody reads the notes between the two.
    if (RunSalesDialog(editor) == QDialog::Accepted && !bReadOnly)
        files.WriteNotes(m_record, editor.m_strText);
    files.EndNotesEdit(m_record);
}

void CSalesEntryDlg::OnViewOldCalls()
{
    if (!IsCommandEnabled(ID_VIEW_OLD_CALLS))
        return;
    SalesAccountFiles files = AccountFiles(*m_pUtility);
    std::string text;
    files.ReadAccountFile(SalesAccountFiles::Kind::oldCalls, m_record, text);
    CStandardEditDlg viewer(text, files.PathOf(SalesAccountFiles::Kind::oldCalls, m_record), std::string(), true, this);
    RunSalesDialog(viewer);
}

void CSalesEntryDlg::AppendOldCallLine(int nSlot, OldCallEnding ending)
{
    if (m_pSession)
        m_pSession->AppendOldCallLine(nSlot, ending);
}

void CSalesEntryDlg::OnProtectPhone()
{
    ProtectNumber(false);
}

void CSalesEntryDlg::OnProtectFax()
{
    ProtectNumber(true);
}

void CSalesEntryDlg::ProtectNumber(bool bFax)
{
    if (!IsCommandEnabled(bFax ? ID_PROTECT_FAX : ID_PROTECT_PHONE))
        return;
    CSalesDoNotCallDlg dialog(this);
    if (dialog.DoModal() != QDialog::Accepted || dialog.m_nChoice < 0 || dialog.m_nChoice > 2)
        return;
    const auto choice = static_cast<BlockChoice>(dialog.m_nChoice);
    CPhoneEdit* pEdit = bFax ? m_pFax : m_pPhone;
    const std::string shown = pEdit->text().toStdString();
    if (!SalesUiHooks().AskYesNo || !SalesUiHooks().AskYesNo(BlockQuestion(choice)))
        return;
    const std::string line = BlockLine(bFax, choice, shown, m_strCaller, Now());
    (bFax ? m_strFax : m_strPhone) = BlockMarker(choice);
    pEdit->setText(BlockMarker(choice));
    // The number it replaced survives only in this line.
    m_pSession->PrependOldCallLine(line);
}
