// The screen's documents and e-mail.
#include "sales/entry/CSalesEntryDlg.h"

#include "sales/browser/SalesDialogRun.h"
#include "sales/entry/CSalesItemsDlg.h"
#include "sales/entry/SalesAccountMail.h"
#include "sales/links/COutlookMailer.h"
#include "sales/links/SalesLinkServices.h"

void CSalesEntryDlg::OnEventMaterials()
{
    // The dialog takes the utility by reference, so without one the command does nothing.
    if (!m_pUtility)
        return;
    CSalesItemsDlg documents(&m_record, m_config, *m_pUtility, m_nCaller, false, false, this);
    documents.DoModal();
}

void CSalesEntryDlg::OnEmail()
{
    const SalesLinkServices& services = SalesLinkProgramServices();
    // Without a settings provider the mail starts from default settings. The message callback is
    // set afterwards, so it applies in both cases.
    MailerSettings settings = services.mailerSettings ? services.mailerSettings() : MailerSettings{};
    settings.showMessage = ShowSalesMessage;
    SendToChosenRecipients(std::move(settings), AccountMailSubject(m_record), AccountMailBody(m_record));
}
