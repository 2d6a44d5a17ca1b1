#include "TenDeckFixture.h"

#include "app/CMultiDocTemplate.h"
#include "app/CQVApp.h"
#include "players/ui/C10DeckFrame.h"
#include "players/ui/C10DeckView.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <QTimer>

#include <filesystem>

namespace
{

// The on-air screen opened through the program's template in a main window's MDI area.
class TenDeckWindowTest : public TenDeckFixture
{
protected:
    TenDeckWindowTest()
    {
        CIniCache& appStore = theApp.m_iniCache;
        appStore.RemoveAll();
        appStore.m_strDefaultFile = ini;
        CPersisIniMDIChildWnd::SetIniCache(&store);
        store.m_strDefaultFile = ini;
        RegisterOnAirWindows();
        C10DeckView::ServicesFactory() = [this] { return Services(); };
        theApp.RegisterDocumentTemplates();
        auto* pArea = new QMdiArea(&m_main);
        m_main.setCentralWidget(pArea);
        m_main.resize(1000, 700);
        theApp.m_docManager.SetMdiArea(pArea);
        theApp.m_pMainWnd = &m_main;
        m_main.show();
    }

    ~TenDeckWindowTest() override
    {
        for (CPersisIniMDIChildWnd* pFrame : theApp.m_pTenDeckTemplate->GetFrames())
            delete pFrame;
        theApp.m_docManager.SetMdiArea(nullptr);
        theApp.m_pMainWnd = nullptr;
        C10DeckFrame::FixedScreenMode() = false;
        C10DeckView::ServicesFactory() = nullptr;
        CPersisIniMDIChildWnd::SetIniCache(nullptr);
        theApp.m_iniCache.RemoveAll();
    }

    C10DeckFrame* OpenFrame()
    {
        theApp.OnCommand(3165);
        const auto frames = theApp.m_pTenDeckTemplate->GetFrames();
        return frames.empty() ? nullptr : qobject_cast<C10DeckFrame*>(frames.front());
    }

    QMainWindow m_main;
};

TEST_F(TenDeckWindowTest, TheProgramCommandOpensOneScreenThatClosesOnlyInTheStandardLayout)
{
    Put("10Deck AllDecks", "RefreshTimer", "10");
    store.RemoveAll();
    C10DeckFrame::FixedScreenMode() = true;
    QPointer<C10DeckFrame> pFrame = OpenFrame();
    ASSERT_TRUE(pFrame);
    EXPECT_EQ(pFrame->windowTitle(), "On Air");
    auto* pView = qobject_cast<C10DeckView*>(pFrame->widget());
    ASSERT_NE(pView, nullptr);
    EXPECT_TRUE(pView->Timer()->isActive());
    EXPECT_EQ(pView->Timer()->interval(), 50);

    // Ctrl+0 runs the Ctrl digit gesture (select, by default) on deck 10.
    EXPECT_TRUE(SendCommandToFrame(pFrame, C10DeckView::ID_CTRL_DIGIT_0));
    EXPECT_EQ(pView->Model().m_nSelectedDeck, 9);

    theApp.OnCommand(3165);
    EXPECT_EQ(theApp.m_pTenDeckTemplate->GetDocumentCount(), 1) << "a second press brings the open screen forward";

    pFrame->close();
    QApplication::processEvents();
    ASSERT_TRUE(pFrame) << "the fixed layouts keep the on-air screen";

    const std::string copy = folder.Path("script-copy.txt");
    TestFolder::Write(copy, "[news01]\r\n");
    pView->Model().m_astrTempCopies.push_back(copy);
    C10DeckFrame::FixedScreenMode() = false;
    pFrame->close();
    for (int i = 0; i < 100 && pFrame; ++i)
    {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_FALSE(pFrame);
    EXPECT_FALSE(std::filesystem::exists(copy));
    store.FlushFile(ini, true);
    EXPECT_NE(Get("10Deck", "WindowPos"), "<missing>");
}

} // namespace
