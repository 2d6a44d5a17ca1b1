#include "shell/startup/CStartupLogin.h"

#include "shell/app/CQVApp.h"
#include "shell/startup/CQVCommandLineInfo.h"
#include "shell/dialogs/CQVLoginDlg.h"
#include "shell/startup/CQVSplash.h"
#include "shell/services/SafeNames.h"
#include "ui/dialogs/DialogResult.h"

CStartupLogin::CStartupLogin(CQVApp& app) : m_runDialog([](CQVLoginDlg& dialog) { return dialog.DoModal(); }), m_app(app)
{
}

bool CStartupLogin::IsValidUser(const std::string& name)
{
    // The name becomes a folder and file name: one that could reach outside them is refused.
    return IsSafePathName(name) && UserListFind(m_app.m_stationConfig, name);
}

std::unique_ptr<CQVSplash> CStartupLogin::Run(CQVCommandLineInfo& commandLine)
{
    CQVLoginDlg dialog;
    for (int nTry = 0; nTry < kTries; ++nTry)
    {
        std::string name = commandLine.m_strUserName;
        if (name.empty())
        {
            if (m_runDialog(dialog) != IDOK)
            {
                m_app.m_endProcess(0);
                return nullptr;
            }
            name = dialog.m_strUserName;
        }
        if (IsValidUser(name))
        {
            m_app.m_strUserName = name;
            auto pSplash = std::make_unique<CQVSplash>();
            pSplash->Create();
            pSplash->show();
            pSplash->repaint();
            return pSplash;
        }
        m_app.m_uiHooks.MessageBox("The user name is invalid");
        commandLine.m_strUserName.clear();
    }
    m_app.m_uiHooks.MessageBox("Unable to start Fennimar32");
    // Only a cancel is the user's own choice; failing to log in ends the program as an error.
    m_app.m_endProcess(kFailedExitStatus);
    return nullptr;
}
