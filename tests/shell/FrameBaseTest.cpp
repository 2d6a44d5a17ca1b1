/*
 * Checks the base class of the child frames: how a frame finds, applies and saves its placement,
 * font and margins, and how frames keep track of activation and of the frame that owns them. A
 * frame reads its own ini section and can fall back to a common section for its kind. OnCreate is
 * the turning point, as moves are saved and announced only after it. The ini cache, the notify
 * target, the default screen and the button setting belong to the class and not to a frame, so the
 * fixture sets the cache before any frame exists and resets all four afterwards.
 */
#include "AppTestSupport.h"

#include "shell/frame/CPersisIniMDIChildWnd.h"
#include "core/settings/CIniCache.h"
#include "ui/AppMessage.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMdiArea>
#include <QTimer>

namespace
{

// Counts the move notifications that reach it.
class NotifyCounter : public QObject
{
public:
    // Keeps the application's own messages and consumes them; other events go on to QObject, which
    // still needs them.
    bool event(QEvent* pEvent) override
    {
        if (pEvent->type() != CAppMessageEvent::EventType())
            return QObject::event(pEvent);
        messages.push_back(static_cast<CAppMessageEvent*>(pEvent)->m_message);
        return true;
    }
    std::vector<uint32_t> messages;
};

class FrameBaseTest : public ::testing::Test
{
protected:
    FrameBaseTest()
    {
        CPersisIniMDIChildWnd::SetIniCache(&store);
        area.resize(1000, 800);
        area.show();
        file = home.Path("Frames.ini");
    }
    ~FrameBaseTest() override
    {
        // These settings are class-wide and would reach the next test. The cache pointer has to go
        // as well, because store is destroyed with the fixture.
        CPersisIniMDIChildWnd::SetMoveNotify(nullptr, 0);
        CPersisIniMDIChildWnd::SetNoMinMaxBoxes(0);
        CPersisIniMDIChildWnd::SetDefaultScreen(0);
        CPersisIniMDIChildWnd::SetIniCache(nullptr);
    }

    // A frame made as the document templates make them: named, put in the area, created, shown.
    CPersisIniMDIChildWnd* Create(const std::string& section, bool bForgetOnClose = false)
    {
        auto* frame = new CPersisIniMDIChildWnd;
        frame->SetIniFileName(file);
        frame->SetIniSection(section);
        frame->SetKind(bForgetOnClose);
        // This size remains when no stored placement is applied; the tests recognise the default
        // place by it.
        frame->resize(200, 150);
        area.addSubWindow(frame);
        // Loads the stored placement, so the file and section names must be set before it. From
        // here on a move is saved.
        frame->OnCreate();
        frame->show();
        return frame;
    }
    std::string Stored(const std::string& section, const std::string& key)
    {
        // Reads through the same cache that the frames write to, so a placement shows up here as
        // soon as a frame has stored it.
        return store.GetStringFromFile(section, key, "", file, false);
    }
    void Put(const std::string& section, const std::string& key, const std::string& value)
    {
        store.PutStringFromFile(section, key, value, file);
    }
    // The text expected for a frame in its normal state. The right and bottom edges are computed
    // because QRect::right() is one less than left plus width: a frame of 300 by 200 at 5,6 ends
    // in "5,6,305,206".
    static std::string Pos(const QRect& r)
    {
        return "0,1,-1,-1,-1,-1," + std::to_string(r.left()) + "," + std::to_string(r.top()) + "," +
               std::to_string(r.left() + r.width()) + "," + std::to_string(r.top() + r.height());
    }

    TestHome home;
    CIniCache store;
    std::string file;
    QMdiArea area;
};

TEST(WindowPlacementTest, TextFormsOfPlacementFontAndMargins)
{
    // The text holds ten numbers: flags, show command, minimized position, maximized position and
    // the normal rectangle as left, top, right, bottom. Nine numbers or a word give no placement.
    WINDOWPLACEMENT p;
    p.flags = WPF_RESTORETOMAXIMIZED;
    p.showCmd = SW_SHOWMAXIMIZED;
    p.ptMinPosition = {-1, -1};
    p.ptMaxPosition = {-4, -23};
    p.rcNormalPosition = {22, 29, 622, 429};
    EXPECT_EQ(FormatWindowPos(p), "2,3,-1,-1,-4,-23,22,29,622,429");
    EXPECT_EQ(ParseWindowPos("2,3,-1,-1,-4,-23,22,29,622,429"), p);
    EXPECT_FALSE(ParseWindowPos("2,3,-1,-1,-4,-23,22,29,622"));
    EXPECT_FALSE(ParseWindowPos("None"));

    // The text order is top, left, bottom, right, which differs from RECT's own left, top, right,
    // bottom.
    const std::optional<RECT> margins = ParseMargins("1,2,3,4");
    ASSERT_TRUE(margins);
    EXPECT_EQ(margins->top, 1);
    EXPECT_EQ(margins->left, 2);
    EXPECT_EQ(margins->bottom, 3);
    EXPECT_EQ(margins->right, 4);
    EXPECT_EQ(FormatMargins(*margins), "1,2,3,4");

    LOGFONT font;
    // Thirteen numbers are required. The last one goes into a single byte, so 290 = 256 + 34 is
    // kept as 34 and written back as 34.
    ASSERT_TRUE(ParseFontData("-16,0,0,0,700,1,0,0,0,3,2,1,290", font));
    EXPECT_EQ(font.lfHeight, -16);
    EXPECT_EQ(font.lfWeight, 700);
    EXPECT_EQ(font.lfItalic, 1);
    EXPECT_EQ(font.lfPitchAndFamily, 290 & 0xFF);
    EXPECT_EQ(FormatFontData(font), "-16,0,0,0,700,1,0,0,0,3,2,1,34");
    EXPECT_FALSE(ParseFontData("-16,0,0,0,700,1,0,0,0,3,2,1", font));
}

TEST(WindowPlacementTest, FrameSectionsFallBackToTheirKindsCommonSection)
{
    // The trailing number is dropped and the rest compared without regard to case. A name that is
    // no known kind comes back unchanged, number included, as Filelogs3 does.
    const struct
    {
        const char* section;
        const char* common;
    } cases[] = {
        {"Filelog3", "CommonFilelog"}, {"rundown12", "CommonRundown"}, {"Browser", "CommonBrowser"},
        {"NOTEPAD1", "CommonNotepad"}, {"AudioLog2", "CommonAudioLog"}, {"Sales", "Sales"},
        {"Filelogs3", "Filelogs3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommonSectionFor(c.section), c.common) << c.section;
}

TEST_F(FrameBaseTest, PlacementComesFromTheCommonSectionAndAMoveWritesItsOwn)
{
    // Filelog3 has no placement of its own, so this one applies. Its corners 10,20 and 410,320
    // make a frame of 400 by 300.
    Put("CommonFilelog", "WindowPos", "2,3,-1,-1,-4,-23,10,20,410,320");
    CPersisIniMDIChildWnd* frame = Create("Filelog3");
    EXPECT_EQ(frame->geometry(), QRect(10, 20, 400, 300)) << "a frame saved maximized reopens in its rectangle";
    EXPECT_FALSE(frame->isMaximized());
    EXPECT_EQ(Stored("Filelog3", "WindowPos"), "") << "opening writes nothing";

    frame->move(30, 40);
    // The size stays, so the far corner is 30 + 400 = 430 and 40 + 300 = 340. The maximized
    // position -4,-23 is carried over from the loaded placement, while the flags and show command
    // now describe a normal frame.
    EXPECT_EQ(Stored("Filelog3", "WindowPos"), "0,1,-1,-1,-4,-23,30,40,430,340");
    EXPECT_EQ(Stored("CommonFilelog", "WindowPos"), "2,3,-1,-1,-4,-23,10,20,410,320");

    frame->showMaximized();
    const std::string maximized = Stored("Filelog3", "WindowPos");
    EXPECT_EQ(maximized.substr(0, 4), "2,3,");
    // The last 14 characters are the normal rectangle, which must not take on the maximized size.
    EXPECT_EQ(maximized.substr(maximized.size() - 14), ",30,40,430,340") << "the normal rectangle stays";
    delete frame;
}

TEST_F(FrameBaseTest, AbsentOrShortPlacementsLeaveTheDefaultPlace)
{
    for (const char* value : {"none", "NONE", "1,1,-1,-1,-1,-1,10,20,410"})
    {
        // A complete placement that must stay unused: Sales is no known kind, so nothing leads a
        // frame to CommonSales. Its 400 by 300 would show in the size check after the loop.
        Put("CommonSales", "WindowPos", "0,1,-1,-1,-1,-1,10,20,410,320");
        Put("Filelog4", "WindowPos", value);
        // Only nine numbers, so the common section cannot supply a placement either.
        Put("CommonFilelog", "WindowPos", "1,1,-1,-1,-1,-1,10,20,410");
        CPersisIniMDIChildWnd* frame = Create("Filelog4");
        WINDOWPLACEMENT placement;
        EXPECT_FALSE(frame->LoadWindowPlacement(placement)) << value;
        EXPECT_EQ(frame->size(), QSize(200, 150)) << value;
        delete frame;
    }
    CPersisIniMDIChildWnd* sales = Create("Sales");
    EXPECT_EQ(sales->size(), QSize(200, 150)) << "no kind of its own, no common section";
    delete sales;
}

TEST_F(FrameBaseTest, MovesAreSavedAndAnnouncedOnlyAfterCreation)
{
    NotifyCounter main;
    CPersisIniMDIChildWnd::SetMoveNotify(&main, WM_REARRANGE);
    auto* frame = new CPersisIniMDIChildWnd;
    frame->SetIniFileName(file);
    frame->SetIniSection("Notepad1");
    area.addSubWindow(frame);
    frame->show();
    frame->move(50, 60);
    // Notifications are posted and not sent directly; without this call the list would be empty
    // whether or not the frame had announced its move.
    QCoreApplication::sendPostedEvents(&main);
    EXPECT_EQ(Stored("Notepad1", "WindowPos"), "");
    EXPECT_TRUE(main.messages.empty());

    frame->OnCreate();
    frame->move(70, 80);
    QCoreApplication::sendPostedEvents(&main);
    EXPECT_EQ(Stored("Notepad1", "WindowPos"), Pos(frame->geometry()));
    EXPECT_EQ(main.messages, std::vector<uint32_t>{WM_REARRANGE});

    // Without a section nothing is saved, but the frame still knows its place and says so.
    const std::string before = Stored("Notepad1", "WindowPos");
    // From here the frame has no place to save to, so the stored text must stay as it was while
    // the count of messages still rises from 1 to 2.
    frame->ClearIniNames();
    frame->resize(300, 250);
    QCoreApplication::sendPostedEvents(&main);
    EXPECT_EQ(main.messages.size(), 2u);
    EXPECT_EQ(frame->GetCurrentPlacement().rcNormalPosition.right, frame->geometry().left() + 300);
    EXPECT_EQ(Stored("Notepad1", "WindowPos"), before);
    delete frame;
}

TEST_F(FrameBaseTest, ClosingAForgetfulFrameKeepsNoPlacementButShutdownDoes)
{
    CPersisIniMDIChildWnd* forgetful = Create("Browser1", true);
    // The frame has been through OnCreate, so this is saved at once and gives the value to compare
    // with later.
    forgetful->setGeometry(5, 6, 300, 200);
    const std::string saved = Stored("Browser1", "WindowPos");
    ASSERT_NE(saved, "");
    forgetful->showMaximized();
    // Maximizing has just changed the stored placement. Putting the earlier text back means that a
    // write made while closing would be noticed.
    Put("Browser1", "WindowPos", saved);
    // Turns null when the frame is deleted, which makes the deletion visible without touching the
    // frame.
    QPointer<CPersisIniMDIChildWnd> closed = forgetful;
    forgetful->close();
    // A closed frame is deleted when the event loop next runs.
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_TRUE(closed.isNull());
    EXPECT_EQ(Stored("Browser1", "WindowPos"), saved);

    CPersisIniMDIChildWnd* other = Create("Browser2", true);
    other->setGeometry(5, 6, 300, 200);
    other->showMaximized();
    delete other; // as at shutdown, without a close of its own
    // Without a close the last saved state stands, here the maximized one, even though this frame
    // is a forgetful one too.
    EXPECT_EQ(Stored("Browser2", "WindowPos").substr(0, 4), "2,3,");
}

TEST_F(FrameBaseTest, FontAndMarginsFallBackAndSaveToBothSections)
{
    CPersisIniMDIChildWnd* frame = Create("Rundown1");
    LOGFONT font;
    // Neither section holds a font yet: the call returns false but still fills in a usable
    // default.
    EXPECT_FALSE(frame->LoadFont(font, "CommonRundown"));
    EXPECT_STREQ(font.lfFaceName, "Times New Roman");
    EXPECT_EQ(font.lfHeight, -16);

    Put("CommonRundown", "FontData", "-20,0,0,0,700,0,0,0,0,0,0,0,0");
    Put("CommonRundown", "FontName", "Arial");
    ASSERT_TRUE(frame->LoadFont(font, "CommonRundown"));
    EXPECT_STREQ(font.lfFaceName, "Arial");
    EXPECT_EQ(font.lfWeight, 700);

    // An entry in the frame's own section hides the common one even when it cannot be read:
    // CommonRundown still holds a full font, yet the result is the default and not Arial.
    Put("Rundown1", "FontData", "-20,0,0,0,700,0,0,0,0,0,0,0");
    Put("Rundown1", "FontName", "Courier New");
    EXPECT_FALSE(frame->LoadFont(font, "CommonRundown")) << "twelve numbers are no font";
    EXPECT_STREQ(font.lfFaceName, "Times New Roman");

    font.lfHeight = -30;
    frame->SaveFont(font, "CommonRundown");
    EXPECT_EQ(Stored("Rundown1", "FontData"), Stored("CommonRundown", "FontData"));
    EXPECT_EQ(Stored("CommonRundown", "FontName"), "Times New Roman");

    RECT margins;
    EXPECT_FALSE(frame->LoadMargins(margins, "CommonRundown"));
    EXPECT_EQ(margins, (RECT{1440, 1440, 1440, 1440}));
    Put("CommonRundown", "Margins", "1,2,3,4");
    ASSERT_TRUE(frame->LoadMargins(margins, "CommonRundown"));
    // The text 1,2,3,4 means top 1, left 2, bottom 3, right 4, which in RECT's order is 2,1,4,3.
    // Saving turns the order round again, so 10,20,30,40 is stored as 20,10,40,30.
    EXPECT_EQ(margins, (RECT{2, 1, 4, 3}));
    frame->SaveMargins({10, 20, 30, 40}, "CommonRundown");
    EXPECT_EQ(Stored("Rundown1", "Margins"), "20,10,40,30");
    EXPECT_EQ(Stored("CommonRundown", "Margins"), "20,10,40,30");
    delete frame;
}

TEST_F(FrameBaseTest, ActivationStampsRiseWhileTheListKeepsFirstActivationOrder)
{
    CPersisIniMDIChildWnd* first = Create("Notepad1");
    CPersisIniMDIChildWnd* second = Create("Notepad2");
    // second is activated for the first time after first and therefore stands in front. Going back
    // to first raises its stamp but does not move it in the list, so the stamps and not the list
    // tell which frame was active last.
    area.setActiveSubWindow(first);
    area.setActiveSubWindow(second);
    area.setActiveSubWindow(first);
    const auto& list = CPersisIniMDIChildWnd::GetFrameList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.front(), second);
    EXPECT_EQ(list.back(), first);
    EXPECT_GT(first->GetActivationStamp(), second->GetActivationStamp());
    delete second;
    EXPECT_EQ(CPersisIniMDIChildWnd::GetFrameList().size(), 1u);
    delete first;
    EXPECT_TRUE(CPersisIniMDIChildWnd::GetFrameList().empty());
}

TEST_F(FrameBaseTest, LinkedFramesFollowTheirOwnerUntilItGoes)
{
    CPersisIniMDIChildWnd* owner = Create("Filelog1");
    CPersisIniMDIChildWnd* a = Create("Notepad1");
    CPersisIniMDIChildWnd* b = Create("Notepad2");
    a->SetOwnerFrame(owner);
    b->SetOwnerFrame(owner);
    ASSERT_EQ(owner->GetLinkedFrameCount(), 2);
    // The frame linked last stands in front.
    EXPECT_EQ(owner->GetLinkedFrames().front(), b);
    b->move(111, 112);
    EXPECT_EQ(owner->GetLinkedPlacement()->rcNormalPosition.left, 111);
    // Both ends have to let go: a deleted linked frame leaves its owner's list, and a deleted
    // owner clears the pointer in the frames still linked to it. Otherwise the last move would
    // reach a frame that is gone.
    delete b;
    EXPECT_EQ(owner->GetLinkedFrames(), std::list<CPersisIniMDIChildWnd*>{a});
    delete owner;
    EXPECT_EQ(a->GetOwnerFrame(), nullptr);
    a->move(10, 10); // no owner left to update
    delete a;
}

TEST_F(FrameBaseTest, ClassWideScreenAndButtonsApplyToFramesMadeLater)
{
    // Both values must be set before the frame is made, as it takes them over while it is being
    // created.
    CPersisIniMDIChildWnd::SetDefaultScreen(1);
    CPersisIniMDIChildWnd::SetNoMinMaxBoxes(1);
    CPersisIniMDIChildWnd* frame = Create("Notepad1");
    EXPECT_EQ(frame->GetScreen(), 1);
    EXPECT_FALSE(frame->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(frame->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(frame->GetZoomMode(), 1);
    delete frame;
}

} // namespace
