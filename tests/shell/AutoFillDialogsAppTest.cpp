#include "ProgramTestSupport.h"

#include "automation/ui/AutoFillDialogs.h"
#include "automation/ui/AutomationDeckWindows.h"
#include "automation/deck/CMallowbyView.h"
#include "automation/ui/CMallowbyViewWindow.h"
#include "program/ShellWiring.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace
{

// A deck window of the real deck template, as the AutoFill commands reach their dialogs from it.
class AutoFillDialogsAppTest : public ProgramTest
{
protected:
    AutoFillDialogsAppTest()
    {
        app().RegisterDocumentTemplates();
        RegisterAutomationDeckWindows(app());
        ConnectShellToProgram(app());
        registered.insert(registered.end(), {"CMallowbyDoc", "CMallowbyFrame", "CMallowbyView"});
        home.MakeFolder("sysdat");
        // The choosers reach the station's folders through the program's own object. Without a
        // custom folder list they take the leaf folders beside its home: a home inside the test's
        // folder keeps that walk to the test's own folders rather than the whole disk.
        home.MakeFolder("station");
        std::memcpy(savedHome, theApp.m_stationConfig.szHomeFolder, sizeof savedHome);
        std::snprintf(theApp.m_stationConfig.szHomeFolder, sizeof savedHome, "%s", home.Path("station/").c_str());
        app().m_strSysdatPath = home.Path() + "sysdat/";
        app().m_strSecondIni = home.Path() + "user.ini";
        app().m_iniCache.m_strDefaultFile = app().m_strSecondIni;
        app().m_bAllowAutomate = 1;
        app().m_nMaxAutomates = 8;
    }

    ~AutoFillDialogsAppTest() override
    {
        std::memcpy(theApp.m_stationConfig.szHomeFolder, savedHome, sizeof savedHome);
    }

    QAction* Command(CMallowbyDeckView& view, int nId)
    {
        return view.Window().MenuAction(nId);
    }

    char savedHome[sizeof theApp.m_stationConfig.szHomeFolder];
};

TEST_F(AutoFillDialogsAppTest, TheDeckMenuOpensTheSetupAndTheReportForItsDeck)
{
    app().OpenAutomationDeck(2);
    CMallowbyDeckView* pView = GetDeckView(app(), 2);
    ASSERT_NE(pView, nullptr);
    std::vector<std::string> titles;
    app().m_shellHooks.RunModal = [&](QDialog& dialog) {
        titles.push_back(dialog.windowTitle().toStdString());
        return static_cast<int>(QDialog::Rejected);
    };
    QAction* pSetup = Command(*pView, ID_AUTOFILL_SETUP);
    QAction* pReport = Command(*pView, ID_CHECK_FILL_ROTATIONS);
    ASSERT_NE(pSetup, nullptr);
    ASSERT_NE(pReport, nullptr);
    EXPECT_EQ(pSetup->text(), "Auto&Fill");
    EXPECT_EQ(pReport->text(), "&Check Fill Rotations");
    pSetup->trigger();
    pReport->trigger();
    EXPECT_EQ(titles, (std::vector<std::string>{"AutoFill Setup", "Check Fill Rotations"}));
    EXPECT_TRUE(app().m_iniCache.GetBool("Automation Deck 3", "Allow Dynamic AutoFill", false, false))
        << "the setup read the deck's own section";
}

// Browse opens the station's folder chooser that "Advanced Navigation" names.
TEST_F(AutoFillDialogsAppTest, BrowseOpensTheFolderChooserOfTheNavigationSetting)
{
    app().OpenAutomationDeck(0);
    CMallowbyDeckView* pView = GetDeckView(app(), 0);
    ASSERT_NE(pView, nullptr);
    std::vector<std::string> choosers;
    app().m_shellHooks.RunModal = [&](QDialog& dialog) {
        for (QPushButton* pButton : dialog.findChildren<QPushButton*>())
            if (pButton->text() == "&Browse")
            {
                // Runs inside the chooser's own event loop, once it is showing.
                QTimer::singleShot(0, [&] {
                    QWidget* pChooser = QApplication::activeModalWidget();
                    choosers.push_back(pChooser && pChooser != &dialog ? pChooser->metaObject()->className() : "none");
                    if (auto* pModal = qobject_cast<QDialog*>(pChooser); pModal && pModal != &dialog)
                        pModal->reject();
                });
                pButton->click();
            }
        return static_cast<int>(QDialog::Rejected);
    };
    for (bool bAdvanced : {true, false})
    {
        app().m_bAdvancedNavigation = bAdvanced;
        Command(*pView, ID_AUTOFILL_SETUP)->trigger();
    }
    EXPECT_EQ(choosers, (std::vector<std::string>{"CFolderSelectDlg", "CSelectFolderDlg"}));
}

} // namespace
