/*
 * Opens the event detail dialog modally, but only with a utility.
 */
#include "sales/entry/CSalesEntryDlg.h"

#include "sales/entry/CSalesExEventDialog.h"

void CSalesEntryDlg::OnEventInfo()
{
    if (!m_pUtility)
        return;
    CSalesExEventDialog detail(m_config, *m_pUtility, this);
    detail.DoModal();
}
