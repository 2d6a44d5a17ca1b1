/*
 * Puts a Sales window test on top of the program's global state: the one application object, its
 * ini cache, the window services and the UI hooks. The constructor saves the services and hooks,
 * redirects them to members of the fixture and shows a main window; the destructor closes the
 * frames and then undoes the redirection. A test prepares data with WriteConfig and AddAccounts,
 * sets the answers it wants, and calls Open. Dialogs raised on the way reach Answer, and messages,
 * questions and help topics collect in vectors for checking.
 */
#pragma once

#include "shell/frame/CDocument.h"
#include "shell/frame/CMultiDocTemplate.h"
#include "shell/frame/CPersisIniMDIChildWnd.h"
#include "shell/app/CQVApp.h"
#include "sales/CSalesItem.h"
#include "sales/browser/CSelectDlg.h"
#include "sales/browser/SalesDialogRun.h"
#include "sales/window/CSalesFrame.h"
#include "sales/window/CSalesView.h"
#include "sales/window/SalesWindows.h"

#include "support/TestFolder.h"

#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

// A sales folder with $SALES.DAT (accounts added through the record store) and $SALES.CFG, the
// program's templates in a main window's MDI area, and the Sales windows' services pointing at
// the test's settings. Messages and dialogs are answered by the test.
class SalesWindowFixture : public ::testing::Test
{
protected:
    SalesWindowFixture()
    {
        // The cache belongs to the application and outlives the test, so it is emptied before use
        // and again in the destructor. The default and second files share one path, user.ini.
        CIniCache& store = theApp.m_iniCache;
        store.RemoveAll();
        store.m_strDefaultFile = m_home + "user.ini";
        store.m_strSecondFile = store.m_strDefaultFile;
        store.m_strSystemFile = m_home + "System.ini";
        CPersisIniMDIChildWnd::SetIniCache(&store);

        m_values.strDataPath = m_dataFolder;
        m_values.strConfigPath = m_dataFolder;
        m_values.strIniPath = m_dataFolder;
        m_values.strDocsPath = m_dataFolder + "docs/";
        m_values.strStatsPath = m_dataFolder + "stats/";
        m_values.strEventStatsPath = m_dataFolder + "EventStats/";
        m_values.strUserName = "jsmith";
        // The table's key is upper case while the user name above is lower case, so an exact
        // string comparison of the two would not match.
        m_values.users = {{"ADMIN", 1}, {"JSMITH", 7}};
        m_values.settings.strSalesDataFolder = m_dataFolder;
        m_values.settings.strStatsFolder = m_values.strStatsPath;
        m_values.settings.strEventStatsFolder = m_values.strEventStatsPath;
        m_values.settings.strUserSettingsFile = store.m_strDefaultFile;
        m_salesApp.settings = m_values.settings;
        m_salesApp.pIniCache = &store;

        SalesWindowServices& services = SalesWindowProgramServices();
        // The reference names the program-wide object, so this copy has to be taken before the
        // assignments below overwrite its fields.
        m_savedServices = services;
        // Returns a fresh copy of m_values on each call, so a test may change m_values after
        // construction and the next call sees the change.
        services.copyUserSettings = [this] { return m_values; };
        services.pSalesApp = &m_salesApp;
        services.pIniCache = &store;
        // From here the services hold addresses of fixture members, which is why they must be put
        // back before those members are destroyed.
        services.pOpenSalesWindows = &m_nOpenWindows;
        services.ppSalesFrame = &m_pSalesFrame;
        m_savedHooks = SalesUiHooks();
        SalesUiHooks().MessageBox = [this](const std::string& text) { m_messages.push_back(text); };
        SalesUiHooks().AskYesNo = [this](const std::string& text) {
            m_questions.push_back(text);
            return m_bAnswerYes;
        };
        SalesUiHooks().ShowHelpTopic = [this](const std::string& topic) { m_helpTopics.push_back(topic); };
        SalesUiHooks().BeginWaitCursor = nullptr;
        SalesUiHooks().EndWaitCursor = nullptr;
        // Dialogs go to Answer, which returns a result code itself, so no modal loop waits for a
        // user.
        SalesDialogRunnerHook() = [this](QDialog& dialog) { return Answer(dialog); };

        // EXPECT is used because a fatal ASSERT returns from the function and cannot be used in a
        // constructor.
        EXPECT_EQ(CSalesItem::CreateSalesFile(m_dataFolder + "$SALES.DAT", 64), 0);
        WriteConfig("r JOHN 100,200,300,400,500,600,700,800,900,1000,1100,1200,John Smith\r\n"
                    "r JS 0,0,0,0,0,0,0,0,0,0,0,0,Jane Street\r\n");

        RegisterSalesWindows();
        theApp.RegisterDocumentTemplates();
        // The main window owns the area once it is the central widget, so the destructor only
        // withdraws the application's pointer to it.
        auto* pArea = new QMdiArea(&m_main);
        m_main.setCentralWidget(pArea);
        m_main.resize(1200, 800);
        theApp.m_docManager.SetMdiArea(pArea);
        theApp.m_pMainWnd = &m_main;
        m_main.show();
    }

    ~SalesWindowFixture() override
    {
        // Frames are deleted first, while the services, hooks and cache still belong to this test.
        for (CPersisIniMDIChildWnd* pFrame : theApp.m_pSalesTemplate->GetFrames())
            delete pFrame;
        theApp.m_docManager.SetMdiArea(nullptr);
        theApp.m_pMainWnd = nullptr;
        SalesWindowProgramServices() = m_savedServices;
        SalesUiHooks() = m_savedHooks;
        SalesDialogRunnerHook() = nullptr;
        CPersisIniMDIChildWnd::SetIniCache(nullptr);
        theApp.m_iniCache.RemoveAll();
    }

    // Replaces the whole file. Binary mode keeps the \r\n line ends as written, and the temporary
    // stream closes at the end of the statement, so the text is on disk on return.
    void WriteConfig(const std::string& text)
    {
        std::ofstream(m_dataFolder + "$SALES.CFG", std::ios::binary) << text;
    }

    // Adds the accounts through the record store, as a workstation would.
    void AddAccounts(const std::vector<SalesEntry>& accounts)
    {
        CSalesItem store;
        ASSERT_EQ(store.OpenSalesFile(m_dataFolder, 1), 0);
        // Each entry is copied because the caller's list is const. A failed ASSERT leaves only
        // this function; the calling test carries on unless it checks for fatal failures.
        for (SalesEntry account : accounts)
            ASSERT_EQ(store.AddEntry(account), 0);
        store.Close();
    }

    // The caller list picks m_nCallerChoice (-1 cancels); other dialogs go to m_answer.
    int Answer(QDialog& dialog)
    {
        // Both the type and the title must match, so a CSelectDlg with another title is passed to
        // m_answer.
        if (auto* pSelect = dynamic_cast<CSelectDlg*>(&dialog); pSelect && dialog.windowTitle() == "Caller")
        {
            QListWidget* pList = pSelect->GetSingleList();
            // Holds the rows of the latest caller list only, and is filled before the cancel check
            // so that a cancelled list can be examined too.
            m_callerTexts.clear();
            for (int n = 0; n < pList->count(); ++n)
                m_callerTexts.push_back(pList->item(n)->text().toStdString());
            if (m_nCallerChoice < 0)
                return QDialog::Rejected;
            // The dialog is never executed, so the row is chosen and OnOK called directly, and the
            // outcome is read from the dialog. The default choice 0 takes the first row.
            pList->setCurrentRow(m_nCallerChoice);
            pSelect->OnOK();
            return pSelect->result();
        }
        return m_answer ? m_answer(dialog) : int(QDialog::Rejected);
    }

    // Gives null when no document opens or when its first view is not a CSalesView, so tests
    // should check the result before using it.
    CSalesView* Open()
    {
        CDocument* pDoc = theApp.m_pSalesTemplate->OpenDocumentFile({});
        if (!pDoc)
            return nullptr;
        return dynamic_cast<CSalesView*>(pDoc->GetViews().front());
    }
    static CSalesFrame* FrameOf(CSalesView* pView) { return qobject_cast<CSalesFrame*>(pView->parentWidget()); }

    // Must stay ahead of the two paths below, whose initialisers call it. Both end in a slash, so
    // file names are appended directly.
    TestFolder m_folder;
    std::string m_home = m_folder.Path("home/");
    std::string m_dataFolder = m_folder.Path("Sales/");
    SalesWindowSettings m_values;
    SalesApplication m_salesApp;
    int32_t m_nOpenWindows = 0;
    CPersisIniMDIChildWnd* m_pSalesFrame = nullptr;
    std::vector<std::string> m_messages;
    std::vector<std::string> m_questions;
    std::vector<std::string> m_helpTopics;
    bool m_bAnswerYes = true;
    int m_nCallerChoice = 0;
    std::vector<std::string> m_callerTexts;
    std::function<int(QDialog&)> m_answer;
    // Declared after the values and counters above, so it and its remaining child widgets are
    // destroyed before them.
    QMainWindow m_main;

private:
    SalesWindowServices m_savedServices;
    CUiHooks m_savedHooks;
};
