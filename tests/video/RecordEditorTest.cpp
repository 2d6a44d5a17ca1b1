/*
 * Checks the record command's editor at three levels: the dialog object's own OK checks, the
 * window built on it, and the whole path from a command's Edit through services.RunEditor and back
 * into the command. The replaced RunEditor builds the window, works its controls by id and reports
 * whether it closed with OK. For the channel and preset lists the tests also capture the refresh
 * callback and step it themselves against a local ingest engine, with an ini file and a per-deck
 * memory as caches. That memory outlives a test, so it has to be cleared.
 */
#include "VideoTestSupport.h"

#include "core/settings/CIniCache.h"
#include "peers/IngestEnginePeer.h"
#include "support/RepeatUntil.h"
#include "ui/CUiHooks.h"
#include "ui/controls/ControlId.h"
#include "video/CCommandRecord.h"
#include "video/CCommandRecordDlg.h"
#include "video/IngestEngineLists.h"
#include "video/ui/CCommandRecordDlgWindow.h"
#include "video/ui/VideoEditorWindows.h"

#include <QCheckBox>
#include <functional>
#include <QCoreApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>

namespace
{

// Searches children at any depth for the first one with this control id. The id has to belong to a
// widget of type T, or the result is nullptr.
template <typename T>
T* ControlIn(QWidget& window, int nId)
{
    for (T* pControl : window.findChildren<T*>())
        if (GetControlId(pControl) == nId)
            return pControl;
    return nullptr;
}

} // namespace

TEST(RecordEditor, OkChecksTheTitleTheLengthsAndTheFolders)
{
    struct Case
    {
        std::string title;
        int nLengthSec;
        int nMinLengthSec;
        std::string folder;
        bool bClosed;
        std::string asked;
        std::string expectedFolder;
    };
    const std::string kLength = "Out Of Range Length: Are you sure you want to set your length to this value?";
    // Lengths pass above 0 and below 14400 seconds (four hours): 14399 is accepted, 0 and 14400
    // are questioned. The minimum length may be 0 but is questioned at 14400. An accepted OK turns
    // the alias News into its path and ends the typed folder with a backslash; a refused one
    // leaves the folder as it was.
    const Case cases[] = {
        {"", 3600, 0, "News", false, "", "News"},
        {"Show", 0, 0, "News", false, kLength, "News"},
        {"Show", 14400, 0, "News", false, kLength, "News"},
        {"Show", 14399, 0, "News", true, "", "/video/news/"},
        {"Show", 3600, 14400, "News", false,
         "Out Of Range Length: Are you sure you want to set your minimum length to this value?", "News"},
        {"Show", 3600, 0, "D:\\Typed", true, "", "D:\\Typed\\"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.title + " " + std::to_string(c.nLengthSec));
        CCommandRecordDlg dialog;
        std::vector<std::string> messages, questions;
        dialog.MessageBox = [&](const std::string& text, const std::string& caption) {
            messages.push_back(caption + ": " + text);
        };
        dialog.AskYesNo = [&](const std::string& text, const std::string& caption) {
            questions.push_back(caption + ": " + text);
            return false;
        };
        dialog.m_aliases = {"News"};
        dialog.m_paths = {"/video/news/"};
        dialog.m_strTitle = c.title;
        dialog.m_nLengthSec = c.nLengthSec;
        dialog.m_nMinLengthSec = c.nMinLengthSec;
        dialog.m_strIngestFolder = c.folder;
        EXPECT_EQ(dialog.OnOK(), c.bClosed);
        EXPECT_EQ(questions, c.asked.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.asked});
        EXPECT_EQ(messages, c.title.empty()
                                ? std::vector<std::string>{"Missing Parameter: You must specify the Output Filename."}
                                : std::vector<std::string>{});
        EXPECT_EQ(dialog.m_strIngestFolder, c.expectedFolder);
    }
}

TEST(RecordEditor, EveryDayClickSelectsAllUnlessAllAreSet)
{
    // Days before the click, and the box and days after one click and after a second.
    struct Case
    {
        std::array<int32_t, 7> days;
        Qt::CheckState shown;
        std::array<int32_t, 7> afterOne;
        std::array<int32_t, 7> afterTwo;
    };
    const std::array<int32_t, 7> kAll{1, 1, 1, 1, 1, 1, 1}, kNone{};
    // A partly set week counts as not full, so one click sets all seven days, and a click on a
    // full week clears them. The starting pattern is not remembered: from a single set day, the
    // second click gives none and not that day again.
    const Case cases[] = {
        {kNone, Qt::Unchecked, kAll, kNone},
        {{0, 1, 0, 0, 0, 0, 0}, Qt::PartiallyChecked, kAll, kNone},
        {kAll, Qt::Checked, kNone, kAll},
    };
    for (const Case& c : cases)
    {
        CCommandRecordDlg dialog;
        dialog.m_aliases = {"News"};
        dialog.m_paths = {"/video/news/"};
        dialog.m_bDay = c.days;
        // Dropping the callback keeps the periodic refresh out of this test, which is about the
        // days alone.
        dialog.StartTicks = [](std::function<void()>) {};
        std::unique_ptr<QDialog> pWindow = MakeRecordDlgWindow(dialog, CUiHooks{}, nullptr);
        auto* pEveryDay = ControlIn<QCheckBox>(*pWindow, 1387);
        EXPECT_EQ(pEveryDay->checkState(), c.shown);
        pEveryDay->click();
        // The click writes straight into m_bDay without waiting for OK.
        EXPECT_EQ(dialog.m_bDay, c.afterOne);
        EXPECT_EQ(pEveryDay->checkState(), c.afterOne == kAll ? Qt::Checked : Qt::Unchecked);
        // The single-day boxes follow the every-day box; control 1390 shows day index 2.
        EXPECT_EQ(ControlIn<QCheckBox>(*pWindow, 1390)->isChecked(), c.afterOne[2] != 0);
        pEveryDay->click();
        EXPECT_EQ(dialog.m_bDay, c.afterTwo);
    }
}

class RecordEditorWindowTest : public VideoFixture
{
};

TEST_F(RecordEditorWindowTest, F6OpensTheEditorWhoseOkStoresTheValuesAndTheFormat)
{
    video.IngestFolders = [](std::vector<std::string>& aliases, std::vector<std::string>& paths) {
        aliases = {"News"};
        paths = {"/video/news/"};
    };
    std::vector<std::string> seen;
    int nFormatRuns = 0;
    // Serves two dialogs: the editor itself and, nested inside its run, the format dialog that the
    // editor opens. m_nIDD tells them apart and makes the cast below valid.
    services.RunEditor = [&](CCommandDlg& dialog) {
        if (dialog.m_nIDD == CCommandRecordFormatDlg::IDD)
        {
            // The format dialog's OK with another bit rate.
            ++nFormatRuns;
            static_cast<CCommandRecordFormatDlg&>(dialog).m_values.nVbrRate = 6000000;
            return true;
        }
        std::unique_ptr<QDialog> pWindow = MakeVideoEditorWindow(dialog, CUiHooks{}, nullptr);
        EXPECT_NE(pWindow, nullptr);
        if (!pWindow)
            return false;
        auto* pEveryDay = ControlIn<QCheckBox>(*pWindow, 1387);
        // Check states are logged as their Qt numbers, so the partly set week reads 1 and the full
        // one 2.
        seen.push_back(std::to_string(static_cast<int>(pEveryDay->checkState())));
        ControlIn<QCheckBox>(*pWindow, 1389)->click(); // Monday back on: every day
        seen.push_back(std::to_string(static_cast<int>(pEveryDay->checkState())));
        seen.push_back(ControlIn<QComboBox>(*pWindow, 2476)->currentText().toStdString());
        seen.push_back(ControlIn<QComboBox>(*pWindow, 3981)->itemText(0).toStdString());
        ControlIn<QLineEdit>(*pWindow, 3976)->setText("Evening");
        // A zero length is questioned under its own caption; No keeps the editor open.
        ControlIn<QTimeEdit>(*pWindow, 3806)->setTime(QTime(0, 0, 0));
        for (QPushButton* pButton : pWindow->findChildren<QPushButton*>())
            if (pButton->text() == "OK")
                pButton->click();
        EXPECT_NE(pWindow->result(), QDialog::Accepted);
        // 3:59:59 is 14399 seconds, one below the four-hour limit, so the second OK passes without
        // another question.
        ControlIn<QTimeEdit>(*pWindow, 3806)->setTime(QTime(3, 59, 59));
        // This click calls RunEditor again, now with the format dialog, while the editor window is
        // still open; that is the one run nFormatRuns counts.
        ControlIn<QPushButton>(*pWindow, 1523)->click();
        for (QPushButton* pButton : pWindow->findChildren<QPushButton*>())
            if (pButton->text() == "OK")
                pButton->click();
        return pWindow->result() == QDialog::Accepted;
    };
    std::vector<std::string> asked;
    services.AskYesNoCancel = [&](const std::string& text, const std::string& caption) {
        asked.push_back(caption + ": " + text);
        return kAnswerNo;
    };
    auto& line = static_cast<CCommandRecord&>(Put(0, CCommandRecord::kType));
    // With just this day cleared, the every-day box starts partly checked, and clicking the day
    // completes the week.
    line.m_bDay[1] = 0;
    // Stored as the real path; the window shows it as the alias News, and OK turns it back into
    // the path.
    line.m_strIngestFolder = "/video/news/";
    line.m_nLengthSec = 3600;
    ASSERT_EQ(line.Edit(nullptr), 1);
    EXPECT_EQ(seen, (std::vector<std::string>{std::to_string(Qt::PartiallyChecked), std::to_string(Qt::Checked),
                                              "News", "    None"}));
    EXPECT_EQ(asked, std::vector<std::string>{
                         "Out Of Range Length: Are you sure you want to set your length to this value?"});
    EXPECT_EQ(line.m_strTitle, "Evening");
    EXPECT_EQ(line.m_nLengthSec, 3 * 3600 + 59 * 60 + 59);
    EXPECT_EQ(line.m_bDay[1], 1);
    EXPECT_EQ(line.m_strIngestFolder, "/video/news/");
    EXPECT_EQ(nFormatRuns, 1);
    EXPECT_EQ(line.m_nVbrRate, 6000000);
    EXPECT_EQ(CCommandRecord::s_defaults.strTitle, "Evening");
    // An accepted edit also fills the static defaults, which outlive this test, so they are
    // emptied for the tests that follow.
    CCommandRecord::s_defaults = {};
}

TEST_F(RecordEditorWindowTest, ChannelsComeFromTheEngineOnceThenFromTheSettings)
{
    IngestEnginePeer engine("test-key-14chr");
    engine.channels = {"Ch 1", "Ch 2"};
    engine.presets = {{"p", "HD", "-a"}};
    CIniCache ini;
    ini.m_strDefaultFile = folder.Path("Station.ini");
    video.pIni = &ini;
    video.IngestEngine = [&](INGEST_ENGINE_LINK& link, std::string& key) {
        link.strHost = "127.0.0.1";
        link.nPort = engine.Port();
        key = "test-key-14chr";
        return true;
    };
    settings.nVideoRecordingMode = CCommandRecord::kModeIngest;
    std::vector<QStringList> shown;
    // Steps the editor's refresh until the condition holds; the engine answers on a worker.
    const auto tickUntil = [](const std::function<void()>& tick, const std::function<bool()>& done) {
        // Each round runs one tick and then lets Qt handle events for up to 10 ms, so that an
        // answer from the worker can arrive between ticks.
        return RepeatUntil(
            [&] {
                tick();
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            },
            done);
    };
    // The snapshot is the channel entries followed by the two current texts, so Ch 1, Ch 2, Ch 2,
    // HD means two channels with Ch 2 chosen and HD as the preset.
    const auto lists = [](QComboBox* pChannel, QComboBox* pPreset) {
        QStringList shownLists;
        for (int n = 0; n < pChannel->count(); ++n)
            shownLists << pChannel->itemText(n);
        shownLists << pChannel->currentText() << pPreset->currentText();
        return shownLists;
    };
    bool bRefresh = false;
    services.RunEditor = [&](CCommandDlg& dialog) {
        std::function<void()> tick;
        // The hook has to be set before the window is made, because building the window hands over
        // the callback. The test then decides when the refresh runs.
        static_cast<CCommandRecordDlg&>(dialog).StartTicks = [&](std::function<void()> t) { tick = std::move(t); };
        std::unique_ptr<QDialog> pWindow = MakeVideoEditorWindow(dialog, CUiHooks{}, nullptr);
        auto* pChannel = ControlIn<QComboBox>(*pWindow, 4073);
        auto* pPreset = ControlIn<QComboBox>(*pWindow, 4070);
        EXPECT_TRUE(tick);
        EXPECT_TRUE(tickUntil(tick, [&] { return pChannel->count() > 0 && pPreset->count() > 0; }));
        shown.push_back(lists(pChannel, pPreset));
        if (bRefresh)
        {
            // Refresh forgets the channels in memory; the settings still hold them.
            ControlIn<QPushButton>(*pWindow, 4086)->click();
            // The list is emptied by hand so that a count above 0 proves a refill and not entries
            // left from before the click.
            pChannel->clear();
            EXPECT_TRUE(tickUntil(tick, [&] { return pChannel->count() > 0; }));
            // Choosing another channel asks the engine for its presets.
            engine.presets = {{"p", "SD", "-b"}};
            pChannel->setCurrentIndex(0);
            // setCurrentIndex does not emit activated, which Qt keeps for choices by the user, so
            // the signal is sent by hand.
            emit pChannel->activated(0);
            EXPECT_TRUE(tickUntil(tick, [&] { return pPreset->currentText() == "SD"; }));
            shown.push_back(lists(pChannel, pPreset));
        }
        // The editor is left without OK, yet the lists still reach the settings, so storing them
        // does not depend on OK.
        return false;
    };
    auto& line = static_cast<CCommandRecord&>(Put(0, CCommandRecord::kType));
    line.m_strMarexChannel = "Ch 2";
    line.m_strMarexPreset = "";
    line.Edit(nullptr);
    EXPECT_EQ(engine.Count("GetChannelList"), 1u);
    EXPECT_EQ(ini.GetString("Automation Deck 1 Marex Channel List", "Currently Selected Channel", "", false), "Ch 2");
    EXPECT_EQ(ini.GetString("Automation Deck 1 Marex Channel List", "Channel Name 2", "", false), "Ch 2");
    EXPECT_EQ(ini.GetString("Automation Deck 1 Marex Channel List", "Comment1", "", false),
              "This ini group is a cache for program information. Please do not modify its contents manually.");
    EXPECT_EQ(ini.GetString("Automation Deck 1 Marex Preset List", "Preset Name 1", "", false), "HD");

    // Another opening, with the memory of this run gone, reads the settings and asks no engine;
    // so does Refresh.
    IngestDeckCache(1) = {};
    bRefresh = true;
    line.Edit(nullptr);
    EXPECT_EQ(engine.Count("GetChannelList"), 2u); // only for the presets of the chosen channel
    EXPECT_EQ(engine.Count("SelectChannel\tCh 1"), 1u);
    const QStringList expected = {"Ch 1", "Ch 2", "Ch 2", "HD"};
    // The first two snapshots match although the second came from the settings; the third follows
    // the choice of Ch 1, which brought the new preset SD.
    EXPECT_EQ(shown, (std::vector<QStringList>{expected, expected, {"Ch 1", "Ch 2", "Ch 1", "SD"}}));
    EXPECT_EQ(ini.GetString("Automation Deck 1 Marex Preset List", "Channel Used For Presets", "", false), "Ch 1");
    IngestDeckCache(1) = {};
}

TEST_F(RecordEditorWindowTest, AChannelTheEngineNoLongerListsGivesWayToItsFirst)
{
    IngestEnginePeer engine("test-key-14chr");
    engine.channels = {"Ch 1", "Ch 2"};
    engine.presets = {{"p", "HD", "-a"}};
    CIniCache ini;
    ini.m_strDefaultFile = folder.Path("Station.ini");
    video.pIni = &ini;
    video.IngestEngine = [&](INGEST_ENGINE_LINK& link, std::string& key) {
        link.strHost = "127.0.0.1";
        link.nPort = engine.Port();
        key = "test-key-14chr";
        return true;
    };
    settings.nVideoRecordingMode = CCommandRecord::kModeIngest;
    // An earlier test may have left channels in this deck's memory, and with them the engine would
    // not be asked.
    IngestDeckCache(1) = {};
    QStringList shown;
    services.RunEditor = [&](CCommandDlg& dialog) {
        std::function<void()> tick;
        static_cast<CCommandRecordDlg&>(dialog).StartTicks = [&](std::function<void()> t) { tick = std::move(t); };
        std::unique_ptr<QDialog> pWindow = MakeVideoEditorWindow(dialog, CUiHooks{}, nullptr);
        auto* pChannel = ControlIn<QComboBox>(*pWindow, 4073);
        auto* pPreset = ControlIn<QComboBox>(*pWindow, 4070);
        // Ticks run until both lists are filled or the engine has been asked more than once.
        RepeatUntil(
            [&] {
                // The stop at two GetChannelList requests lets an editor that keeps asking end the
                // loop early; the count check at the end then fails.
                tick();
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            },
            [&] { return (pChannel->count() > 0 && pPreset->count() > 0) || engine.Count("GetChannelList") >= 2; });
        // Further ticks find the lists filled and ask nothing more.
        for (int n = 0; n < 12; ++n)
            tick();
        for (int n = 0; n < pChannel->count(); ++n)
            shown << pChannel->itemText(n);
        shown << pChannel->currentText() << pPreset->currentText();
        return false;
    };
    auto& line = static_cast<CCommandRecord&>(Put(0, CCommandRecord::kType));
    // Ch 9 is not among the engine's two channels, so the editor falls back to Ch 1 and loads that
    // channel's presets.
    line.m_strMarexChannel = "Ch 9";
    line.Edit(nullptr);
    EXPECT_EQ(shown, (QStringList{"Ch 1", "Ch 2", "Ch 1", "HD"}));
    EXPECT_EQ(engine.Count("GetChannelList"), 1u);
    EXPECT_EQ(engine.Count("SelectChannel\tCh 1"), 1u);
    // The replacement, not Ch 9, is what the settings keep, even though the editor closed without
    // OK.
    EXPECT_EQ(ini.GetString("Automation Deck 1 Marex Channel List", "Currently Selected Channel", "", false), "Ch 1");
    IngestDeckCache(1) = {};
}
