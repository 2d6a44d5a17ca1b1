// What each Sales window copies from the application when it opens.
#include "shell/app/CQVApp.h"

SalesSettings CQVApp::CopyUserSettings()
{
    // The sales folders may have been chosen again since the settings were loaded.
    FillSalesApplication();
    return m_salesApp.settings;
}
