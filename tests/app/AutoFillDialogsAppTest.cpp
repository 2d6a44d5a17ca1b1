/*
 * Checks that two AutoFill commands in a deck window's menu open their dialogs for that deck. The
 * fixture registers the document templates and deck windows and keeps its settings file in a test
 * folder. The test opens a deck, triggers both menu actions and records each dialog's title
 * through the modal hook.
 */
#include "ProgramTestSupport.h"

#include "app/AutoFillDialogs.h"
#include "app/AutomationDeckWindows.h"
#include "automation/CMallowbyView.h"
#include "automation/ui/CMallowbyViewWindow.h"

#include <QAction>
#include <QDialog>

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
        registered.insert(registered.end(), {"CMallowbyDoc", "CMallowbyFrame", "CMallowbyView"});
        home.MakeFolder("sysdat");
        app().m_strSysdatPath = home.Path() + "sysdat/";
        app().m_strSecondIni = home.Path() + "user.ini";
        // The cache's default file is copied from m_strSecondIni, so that path has to be set
        // first.
        app().m_iniCache.m_strDefaultFile = app().m_strSecondIni;
        app().m_bAllowAutomate = 1;
        app().m_nMaxAutomates = 8;
    }

    QAction* Command(CMallowbyDeckView& view, int nId)
    {
        return view.Window().MenuAction(nId);
    }
};

TEST_F(AutoFillDialogsAppTest, TheDeckMenuOpensTheSetupAndTheReportForItsDeck)
{
    app().OpenAutomationDeck(2);
    CMallowbyDeckView* pView = GetDeckView(app(), 2);
    ASSERT_NE(pView, nullptr);
    std::vector<std::string> titles;
    // Returning Rejected ends each dialog like a cancel, so neither command waits for a user.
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
    // Deck index 2 counts from zero, hence section "Automation Deck 3". The test writes no such
    // key itself.
    EXPECT_TRUE(app().m_iniCache.GetBool("Automation Deck 3", "Allow Dynamic AutoFill", false, false))
        << "the setup read the deck's own section";
}

} // namespace
