#include "OnAirWindowHost.h"
#include "TenDeckFixture.h"

#include "shell/frame/CMultiDocTemplate.h"
#include "shell/app/CQVApp.h"
#include "shell/frame/CRuntimeClass.h"
#include "shell/frame/CView.h"
#include "players/ui/CAssignCartAliasEditor.h"
#include "players/ui/CMallowby2Frame.h"
#include "players/ui/C10DeckView.h"

#include <QApplication>
#include <QHeaderView>
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <QTableWidget>

namespace
{

// The console's own view is built elsewhere; an empty view stands in for it here.
class ConsoleStandInView : public CView
{
};

// The console opened through the program's template in a main window's MDI area, its placement
// kept in a window settings file of its own.
class LiveAssistConsoleFrameTest : public TenDeckFixture
{
protected:
    LiveAssistConsoleFrameTest()
    {
        windowIni = folder.Path("window.ini");
        theApp.m_strSecondIni = windowIni;
        CRuntimeClass<CView>::Register<ConsoleStandInView>("CMallowby2View");
        m_host.Show();
    }
    ~LiveAssistConsoleFrameTest() override
    {
        for (CPersisIniMDIChildWnd* pFrame : theApp.m_pLiveAssistTemplate->GetFrames())
            delete pFrame;
        theApp.m_strSecondIni.clear();
        theApp.m_nLiveAssistDeck = -1;
    }
    CMallowby2Frame* Console() const { return dynamic_cast<CMallowby2Frame*>(theApp.m_pLiveAssistFrame); }

    std::string windowIni;
    OnAirWindowHost m_host{store, ini};
};

TEST_F(LiveAssistConsoleFrameTest, TheCloseBoxIsIgnoredAndFileCloseSavesThePlacementAndUnregisters)
{
    // What Ctrl+A in an automation deck runs.
    ASSERT_TRUE(theApp.m_programHooks.ShowLiveAssistConsole);
    theApp.m_programHooks.ShowLiveAssistConsole(0);
    QPointer<CMallowby2Frame> pConsole = Console();
    ASSERT_TRUE(pConsole);
    EXPECT_EQ(theApp.m_nLiveAssistFrames, 1);
    EXPECT_EQ(theApp.m_pLiveAssistTemplate->GetFrames().size(), 1u);

    EXPECT_FALSE(pConsole->close()) << "the close box leaves the console open";
    EXPECT_TRUE(pConsole->isVisible());

    // Asked again, the open console is brought forward rather than opened twice.
    theApp.m_programHooks.ShowLiveAssistConsole(0);
    EXPECT_EQ(theApp.m_nLiveAssistFrames, 1);
    EXPECT_EQ(Console(), pConsole.data());

    pConsole->CloseConsole();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(pConsole);
    EXPECT_EQ(theApp.m_pLiveAssistFrame, nullptr);
    EXPECT_EQ(theApp.m_nLiveAssistFrames, 0);
    store.FlushFile(windowIni, true);
    EXPECT_NE(store.GetStringFromFile("Mallowby2", "WindowPos", "", windowIni, false), "");

    // After closing, the command opens a new console.
    theApp.m_programHooks.ShowLiveAssistConsole(0);
    EXPECT_TRUE(Console());
    EXPECT_EQ(theApp.m_nLiveAssistFrames, 1);
}

TEST_F(LiveAssistConsoleFrameTest, TheCartAliasListShowsEachRangeWithoutItsLastNumber)
{
    const std::string systemIni = folder.Path("System.ini");
    const std::string savedSystemFile = theApp.m_iniCache.m_strSystemFile;
    theApp.m_iniCache.m_strSystemFile = systemIni;
    TestFolder::Write(systemIni, "[Assign Cart Aliases]\r\n"
                                 "1Name=IDs\r\n1Path=/carts\r\n1Prepended String=ID\r\n1Starting Number=100\r\n"
                                 "1Ending Number=200\r\n1Min Digits=5\r\n1Last Number=150\r\n1Appended String=x\r\n"
                                 "2Name=Spots\r\n2Starting Number=10\r\n2Ending Number=20\r\n2Min Digits=3\r\n");
    CAssignCartAliasEditor editor;
    editor.OnInitDialog();
    QTableWidget& list = *editor.m_pList;
    ASSERT_EQ(list.columnCount(), 6);
    QStringList headings;
    for (int i = 0; i < list.columnCount(); ++i)
        headings << list.horizontalHeaderItem(i)->text();
    EXPECT_EQ(headings.join("/"), "Name/Prepended Text/Starting Number/Ending Number/Min Digits/Appended Text");
    ASSERT_EQ(list.rowCount(), 2);
    QStringList first;
    for (int i = 0; i < list.columnCount(); ++i)
        first << list.item(0, i)->text();
    EXPECT_EQ(first.join("|"), "IDs|ID|100|200|5|x") << "the last number handed out is not shown";
    EXPECT_EQ(list.item(1, 1)->text(), "");

    // No ranges, an empty list. What the program wrote of the file goes out first.
    theApp.m_iniCache.FlushFile(systemIni, true);
    TestFolder::Write(systemIni, "[Other]\r\nKey=1\r\n");
    editor.OnInitDialog();
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_EQ(list.columnCount(), 6);
    theApp.m_iniCache.m_strSystemFile = savedSystemFile;
    theApp.LoadCartAliases(true);
}

} // namespace
