/*
 * Runs a record line on a simulated deck and checks the text sent to the servers, the conditions
 * that end the recording, the stored record and the editor window. The playlist tests share one
 * pattern: a line is put at row 0, the fake clock is advanced by hand, and each playlist step lets
 * the line act on the time and the replies so far. The deck's current command going from 0 to 1 is
 * the sign that the line has finished. The editor tests replace the modal run of the dialog with a
 * callback that builds the real window and works its controls.
 */
#include "VideoTestSupport.h"

#include "core/records/TaggedRecord.h"
#include "peers/IngestEnginePeer.h"
#include "support/RepeatUntil.h"
#include "video/IngestEngineLists.h"
#include "ui/CUiHooks.h"
#include "ui/controls/ControlId.h"
#include "video/CCommandRecordVideoFile.h"
#include "video/ui/VideoEditorWindows.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

#include <fmt/format.h>

namespace
{

// Adds to the video fixture a clock at a known time, a set of input channels, and helpers to fill,
// step and observe one record line.
class RecordVideoFileTest : public VideoFixture
{
protected:
    RecordVideoFileTest()
    {
        // Half a minute before 14:30:00, so an end time of 14:30:00 is reached after 30 steps of
        // one second.
        clock.now = CTime(2019, 3, 4, 14, 29, 30);
        view.logDay = clock.now;
        settings.bSendAutomationErrorsEmail = true;
        services.pInputChannels = &inputs;
    }

    // Fills the line at row 0 with the values that the expected server texts are built from: 3600
    // s must appear as 3600000 ms and 600 s as 600000 ms. The id 77 is repeated in the commands
    // and replies, so changing a value here means changing those texts too.
    CCommandRecordVideoFile& PutLine()
    {
        auto& line = static_cast<CCommandRecordVideoFile&>(Put(0, CCommandRecordVideoFile::kType));
        line.m_n64CommandId = 77;
        line.m_strFileName = "a.mpg";
        line.m_strFolder = "D:\\Video";
        line.m_strMarexChannel = "Ch 2";
        line.m_strMarexPreset = "HD";
        line.m_nMaxLengthSec = 3600;
        line.m_nSplitLengthSec = 600;
        line.m_strDescription = "Evening news";
        line.m_strStartDate = "03/04/2019";
        line.m_strStopDate = "03/04/2029";
        return line;
    }
    CCommandRecordVideoFile& Line() { return static_cast<CCommandRecordVideoFile&>(*playlist.GetLine(0)); }
    // Steps the deck a second at a time, the server reporting on each step so that it never
    // falls silent, until the deck moves on or the bound is reached; the steps taken.
    int StepWithReplies(int nMaxSteps)
    {
        // The count includes the step on which the deck moved on, because the loop tests the deck
        // only after adding one. A result equal to nMaxSteps can therefore also mean that the deck
        // never moved.
        int n = 0;
        for (; n < nMaxSteps && playlist.m_nCurrentCommand == 0; ++n)
        {
            clock.Advance(1000);
            Line().OnServerReply("R3 1 1 77 Recording", "Recording", 1, 0, 77, 0);
            playlist.Step();
        }
        return n;
    }
    // True once the server has received the text; waits (bounded) for more bytes while not.
    bool Sent(const std::string& text)
    {
        for (;;)
        {
            // The size is taken before the search, so bytes that land between the two make the
            // next call return with more and the search is repeated. A false answer comes only
            // after a wait that brought nothing new, which makes a check for absent text slower
            // than one for present text.
            const size_t before = primary.Received().size();
            if (primary.Received().find(text) != std::string::npos)
                return true;
            if (primary.Received(before + 1).size() == before)
                return false;
        }
    }

    FakeInputChannels inputs;
    const std::string stop = "C 1 1 77 Queue Level=RecordStop;Filename=D:\\Video\\a.mpg;\n";
};

} // namespace

// Follows one recording from the command to the server's report of completion. The line must stay
// current after sending, since only the reply or a stop condition ends it.
TEST_F(RecordVideoFileTest, SendsTheEngineLineAtOnceAndFinishesOnCompletionWithoutStopping)
{
    PutLine();
    playlist.Start();
    playlist.Step();
    const std::string record =
        "C 1 1 77 Queue Level=Record;Filename=D:\\Video\\a.mpg;MarexChannel=Ch 2;Preset=HD;RecordLengthInMS=3600000;"
        "RecordSplitSegmentLengthInMS=600000;InfoDescription=Evening news;InfoStartDate=03/04/2019;"
        "InfoStopDate=03/04/2029;\n";
    // The whole received text is compared, not searched, so anything sent ahead of the record
    // command would fail here. Both servers must get the same bytes.
    EXPECT_EQ(primary.Received(record.size()), record);
    EXPECT_EQ(secondary.Received(record.size()), record);
    EXPECT_EQ(playlist.m_nCurrentCommand, 0);

    primary.Reply("R1 1 1 77 Recording started");
    DeliverReplies(primary, 1);
    clock.Advance(1000);
    playlist.Step();
    EXPECT_TRUE(Logged("R1 Recording started"));

    // The words after the known phrase test that the status shows the reply code and the phrase
    // alone, without the rest of the server's text.
    primary.Reply("R2 1 1 77 Record Successfully Completed and more");
    DeliverReplies(primary, 1);
    std::string status;
    Line().GetStatusText(0, status);
    EXPECT_EQ(status, "R2 Record Successfully Completed");
    clock.Advance(1000);
    playlist.Step();
    EXPECT_EQ(playlist.m_nCurrentCommand, 1);
    EXPECT_TRUE(Logged("Finished recording a.mpg. Overlap with next command."));
    // A recording that completed by itself needs no stop command; one is sent only when the line
    // ends it, as in the tests below.
    EXPECT_FALSE(Sent("RecordStop"));
    EXPECT_TRUE(alerts.empty());

    // Without the engine only the file goes out.
    primary.Forget();
    PutLine().m_bUseIngestEngine = false;
    playlist.m_nCurrentCommand = 0;
    playlist.Step();
    // The line end directly after the file name is what shows that channel, preset, lengths and
    // descriptions were left out.
    EXPECT_TRUE(Sent("C 1 1 77 Queue Level=Record;Filename=D:\\Video\\a.mpg;\n"));
}

// No reply is delivered in this test, so the clock alone must bring the line to give up, raise an
// alert and tell the server to stop.
TEST_F(RecordVideoFileTest, TenSecondsOfSilenceStopTheRecording)
{
    PutLine();
    playlist.Start();
    playlist.Step();
    int nSteps = 0;
    for (; nSteps < 30 && playlist.m_nCurrentCommand == 0; ++nSteps)
    {
        clock.Advance(1000);
        playlist.Step();
    }
    // After the 10th step exactly 10 s have passed, which is still allowed; the 11th step is the
    // first beyond the limit. The bound of 30 only keeps the loop finite.
    EXPECT_EQ(nSteps, 11) << "10 s of silence are allowed";
    EXPECT_TRUE(Logged("Record of a.mpg timed out. Aborting."));
    EXPECT_EQ(alerts, std::vector<std::string>{"Automation Error - Deck 1 - Record video command timed out"});
    EXPECT_TRUE(Sent(stop));
}

// In each case the stop condition is met before the 60 s minimum: a maximum of 0 s, an end time 30
// s away, and an input that is Hi from the start. All of them must still stop at step 60, neither
// earlier nor later. Replies on every step keep the silence limit out of the way.
TEST_F(RecordVideoFileTest, TheMinimumLengthGatesEveryStopCondition)
{
    struct Case
    {
        const char* name;
        int nMaxLengthSec;
        bool bUseEndTime;
        int nStopChannel;
        const char* log;
    };
    const Case cases[] = {
        {"max length", 0, false, CCommandRecordVideoFile::kNoStopChannel, ""},
        // The end time 14:30:00 passes at the 30th step, yet the line waits out its 60 s.
        {"end time", 3600, true, CCommandRecordVideoFile::kNoStopChannel,
         "RecordByName - Stopping recording because EndOfRecordingTime expired 14:30:00."},
        // Channel 0, the first of the list, is Hi from the start.
        {"stop channel", 3600, false, 0, "Stopping recording because channel 0 went Hi."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The previous case moved the clock on by 60 s to 14:30:30, which would already be past
        // the end time of the next one.
        clock.now = CTime(2019, 3, 4, 14, 29, 30);
        // Without this, the stop command of the previous case would satisfy the check for this
        // one.
        primary.Forget();
        // The line counts channels from 0 and the fake inputs count from 1, so channel 0 of the
        // line is input 1.
        inputs.hi[1] = c.nStopChannel == 0;
        CCommandRecordVideoFile& line = PutLine();
        line.m_nMinLengthSec = 60;
        line.m_nMaxLengthSec = c.nMaxLengthSec;
        line.m_bUseEndTime = c.bUseEndTime;
        line.m_tEndTime = CTime(2000, 1, 1, 14, 30, 0);
        line.m_nStopChannel = c.nStopChannel;
        playlist.m_nCurrentCommand = 0;
        playlist.Step();
        const int nSteps = StepWithReplies(200);
        EXPECT_EQ(nSteps, 60);
        EXPECT_EQ(playlist.m_nCurrentCommand, 1);
        EXPECT_TRUE(Sent(stop));
        if (*c.log)
        {
            EXPECT_TRUE(Logged(c.log));
        }
    }
}

TEST_F(RecordVideoFileTest, RecordKeepsNewTagsDropsOldOnesAndReplacesPrefixesWithoutCase)
{
    CCommandRecordVideoFile& line = PutLine();
    line.m_bUseIngestEngine = false;
    line.m_nStopChannel = 0;
    line.m_bUseEndTime = true;
    line.m_tEndTime = CTime(2000, 1, 1, 14, 30, 0);
    RecordBuffer buffer;
    int position = 0;
    ASSERT_EQ(line.WriteTaggedRecord(buffer, position), 1);
    CCommandRecordVideoFile copy(video);
    // The written record has four bytes ahead of its items, so reading starts at 4. The record
    // built by hand below holds items only and is read from 0.
    int read = 4;
    copy.ReadTaggedRecord(buffer, read, CCommandRecordVideoFile::kType, position);
    // Reading must end exactly where writing ended; a difference would shift whatever is read
    // after this record.
    EXPECT_EQ(read, position);
    EXPECT_EQ(copy.m_n64CommandId, 77);
    EXPECT_FALSE(copy.m_bUseIngestEngine);
    EXPECT_EQ(copy.m_nSplitLengthSec, 600);
    EXPECT_EQ(copy.m_strStopDate, "03/04/2029");
    EXPECT_EQ(copy.m_tEndTime, line.m_tEndTime);
    EXPECT_TRUE(copy.HasStopChannel()) << "channel 0 is a real channel in a line with the new items";

    // A record of an older program: a stop channel of 0 is none, items 1 to 8 are dropped, items
    // of newer programs are kept.
    RecordBuffer old;
    int end = 0;
    PutTaggedString(old, end, 0, "old.mpg");
    PutTaggedWord(old, end, 3, 9);
    PutTaggedWord(old, end, 19, 0);
    PutTaggedString(old, end, 40, "future");
    CCommandRecordVideoFile oldLine(video);
    int at = 0;
    oldLine.ReadTaggedRecord(old, at, CCommandRecordVideoFile::kType, end);
    EXPECT_EQ(oldLine.m_strFileName, "old.mpg");
    EXPECT_FALSE(oldLine.HasStopChannel());
    // Only item 40 remains. Item 3 would make the count two if it were kept, and item 19 is read
    // as the stop channel.
    EXPECT_EQ(oldLine.UnknownItems().size(), 1u);

    struct Case
    {
        std::string file, expected;
    };
    // The first name differs from the old prefix in case only and gets the new prefix as spelled
    // in the call; the second has no such prefix and must not change.
    for (const Case& c : {Case{"D:\\VIDEO\\a.mpg", "E:\\Video\\a.mpg"}, Case{"a.mpg", "a.mpg"}})
    {
        line.m_strFileName = c.file;
        line.ReplacePathPrefix("D:\\Video\\", "E:\\Video\\");
        EXPECT_EQ(line.m_strFileName, c.expected);
    }
    // The setting removes both folder and extension from the displayed text, leaving "news" of the
    // full path.
    settings.bHideAudioPathsExtensions = true;
    line.m_strFileName = "D:\\clips\\news.mpg";
    std::string parameters;
    line.GetParameters(parameters, 0);
    EXPECT_EQ(parameters, "Record news");
}

namespace
{

// Finds a child control, nested ones included, by class and numeric id. T has to be the control's
// class or a base of it, otherwise the result is null even if the id exists.
template <typename T>
T* ControlOf(QWidget& window, int nId)
{
    for (T* pControl : window.findChildren<T*>())
        if (GetControlId(pControl) == nId)
            return pControl;
    return nullptr;
}

} // namespace

TEST_F(RecordVideoFileTest, TheEditorShowsRelativeChoicesAndStoresItsValues)
{
    video.IngestFolders = [](std::vector<std::string>& aliases, std::vector<std::string>& paths) {
        aliases = {"News", "Sport"};
        paths = {"/video/news/", "/video/sport/"};
    };
    // Collects what the window shows on opening, so it has to be filled before the callback
    // changes any control.
    std::vector<std::string> seen;
    services.RunEditor = [&](CCommandDlg& dialog) {
        std::unique_ptr<QDialog> pWindow = MakeVideoEditorWindow(dialog, CUiHooks{}, nullptr);
        EXPECT_NE(pWindow, nullptr);
        if (!pWindow)
            return false;
        auto* pStopDate = ControlOf<QDateEdit>(*pWindow, 1042);
        seen.push_back(ControlOf<QComboBox>(*pWindow, 1614)->currentText().toStdString());
        seen.push_back(pStopDate->isEnabled() ? "stop date enabled" : "stop date disabled");
        seen.push_back(ControlOf<QComboBox>(*pWindow, 1615)->currentText().toStdString());
        seen.push_back(ControlOf<QComboBox>(*pWindow, 2475)->currentText().toStdString());
        ControlOf<QLineEdit>(*pWindow, 4290)->setText("show");
        ControlOf<QComboBox>(*pWindow, 2475)->setEditText("Sport");
        // Entry 0 of the list stands for no channel, so entry 1 is stored as channel 0, as checked
        // below.
        ControlOf<QComboBox>(*pWindow, 2692)->setCurrentIndex(1); // the first channel
        // Clicking the real button takes the window's own path to OnOK, which adds .mpg to "show"
        // and turns the alias "Sport" into its folder.
        for (QPushButton* pButton : pWindow->findChildren<QPushButton*>())
            if (pButton->text() == "OK")
                pButton->click();
        return pWindow->result() == QDialog::Accepted;
    };
    CCommandRecordVideoFile& line = PutLine();
    // A date 7 days after 1 January 1980 encodes a relative choice, not a day in 1980. It must
    // come back unchanged after OK, as must the time that means the end of the day.
    line.m_strStopDate = "01/08/1980";
    line.m_strStartTime = "23:59:59";
    line.m_strFolder = "/video/news/";
    ASSERT_EQ(line.Edit(nullptr), 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"7 days after recorded", "stop date disabled", "End of the day",
                                              "/video/news/"}));
    EXPECT_EQ(line.m_strFileName, "show.mpg");
    EXPECT_EQ(line.m_strFolder, "/video/sport/");
    EXPECT_EQ(line.m_strStopDate, "01/08/1980");
    EXPECT_EQ(line.m_strStartTime, "23:59:59");
    EXPECT_EQ(line.m_nStopChannel, 0);
    EXPECT_TRUE(line.HasStopChannel());
    // The values are those of the next new line.
    auto& next = static_cast<CCommandRecordVideoFile&>(Put(1, CCommandRecordVideoFile::kType));
    EXPECT_EQ(next.m_strFileName, "show.mpg");
    // The defaults are static and outlive the fixture, so they are reset to keep these values out
    // of the new lines of later tests.
    CCommandRecordVideoFile::s_defaults = {};
}

// Opens the editor twice, first with the engine off and then on, against a peer that counts its
// connections. The callback returns false both times, since only what the window shows matters
// here.
TEST_F(RecordVideoFileTest, TheEditorAsksTheEngineOnlyWhenItIsUsed)
{
    IngestEnginePeer engine("test-key-14chr");
    engine.channels = {"Ch 1", "Ch 2"};
    engine.presets = {{"p", "HD", "-a"}};
    video.IngestEngine = [&](INGEST_ENGINE_LINK& link, std::string& key) {
        link.strHost = "127.0.0.1";
        link.nPort = engine.Port();
        key = "test-key-14chr";
        return true;
    };
    std::vector<QStringList> shown;
    bool bEngineUsed = false;
    services.RunEditor = [&](CCommandDlg& dialog) {
        std::unique_ptr<QDialog> pWindow = MakeVideoEditorWindow(dialog, CUiHooks{}, nullptr);
        auto* pChannel = ControlOf<QComboBox>(*pWindow, 4073);
        auto* pPreset = ControlOf<QComboBox>(*pWindow, 4070);
        // The engine answers on a worker: its lists are waited for. Without the engine nothing
        // comes; the events are run a while so that an ask made anyway would reach the peer.
        if (bEngineUsed)
            RepeatUntil([] { QCoreApplication::processEvents(QEventLoop::AllEvents, 10); },
                        [&] { return pChannel->count() > 0 && pPreset->count() > 0; });
        else
            for (int n = 0; n < 100000 && engine.Connections() == 0; ++n)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QStringList lists;
        for (int n = 0; n < pChannel->count(); ++n)
            lists << pChannel->itemText(n);
        // The list entries come first and the two current texts last. With an empty list only "Ch
        // 2" and "Old" remain; with the engine's two channels there are four texts.
        lists << pChannel->currentText() << pPreset->currentText();
        shown.push_back(lists);
        return false;
    };
    CCommandRecordVideoFile& line = PutLine();
    line.m_strMarexChannel = "Ch 2";
    // A preset the engine does not offer, which shows that filling the list does not replace the
    // line's own value.
    line.m_strMarexPreset = "Old";
    line.m_bUseIngestEngine = false;
    line.Edit(nullptr);
    EXPECT_EQ(engine.Connections(), 0);
    // Both flags change together: one makes the line use the engine, the other makes the callback
    // wait for the lists.
    line.m_bUseIngestEngine = bEngineUsed = true;
    line.Edit(nullptr);
    // The shown channel and preset stay as the line has them; the lists are the engine's.
    EXPECT_EQ(shown, (std::vector<QStringList>{{"Ch 2", "Old"}, {"Ch 1", "Ch 2", "Ch 2", "Old"}}));
    // The line's channel is selected at the engine once; filling the channel list must not repeat
    // the request.
    EXPECT_EQ(engine.Count("SelectChannel\tCh 2"), 1u);
}
