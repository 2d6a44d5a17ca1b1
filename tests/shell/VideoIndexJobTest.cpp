/*
 * Runs one video index job from start to clean-up, with a test indexer in place of the decoder
 * board. The worker thread builds the index and reports progress, while the test thread plays the
 * heartbeat by calling the frame's timer. A promise tells the test when the worker is halfway, and
 * the Cancel button lets the worker go on. The finished state is set by the worker, but the
 * callback and the closing of the dialog wait for the next heartbeats.
 */
#include "AppTestSupport.h"

#include "shell/frame/CMainFrame.h"
#include "shell/frame/CPersisIniMDIChildWnd.h"
#include "program/VideoIngestHooks.h"
#include "video/ui/CIngestProgressDlg.h"
#include "program/ShellWiring.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <future>

namespace
{

// The decoder board's index build as the worker meets it: a fresh frame index, progress in
// steps, and a build that goes on until it is cancelled.
class TestIndexer : public IVideoIndexer
{
public:
    bool BuildIndex(const std::string& path, CIngestProgress& progress) override
    {
        // The part after the last dot is swapped, so clip.mpg gives clip.stx. Whether the old
        // index is gone must be noted before the new one is written under the same name.
        bStaleIndexGone = !std::filesystem::exists(path.substr(0, path.rfind('.')) + ".stx");
        TestHome::Write(path.substr(0, path.rfind('.')) + ".stx", "new index");
        StradisIndexProgress(progress, 0.25, "Indexing");
        StradisIndexProgress(progress, 0.5, "Indexing");
        halfway.set_value();
        progress.WaitUntilCancelled();
        StradisIndexProgress(progress, 0.5, "Cancelled");
        return false;
    }

    // A promise can be set once; a second BuildIndex on the same object would throw. Use a new
    // indexer for each job.
    std::promise<void> halfway;
    bool bStaleIndexGone = false;
};

TEST(VideoIndexJob, TheWorkerReindexesTheFileAndTheHeartbeatCleansUpOnce)
{
    TestHome home;
    TestApp test(home.Path());
    CQVApp& app = *test.app;
    app.m_iniCache.m_strDefaultFile = home.Path("User.ini");
    app.m_bAlerts = false;
    home.MakeFolder("logs");
    app.m_strLogsPath = home.Path("logs/");
    // This pointer is static and outlives the test, so it is set back to null at the end, after
    // the hooks and the frame are gone.
    CPersisIniMDIChildWnd::SetIniCache(&app.m_iniCache);
    auto frame = std::make_unique<CMainFrame>(app, [](int, int) {});
    std::unique_ptr<CVideoIngestHooks> pHooks;
    ConnectVideoIngest(app, pHooks);
    ConnectShellToProgram(app);
    auto pIndexer = std::make_shared<TestIndexer>();
    pHooks->m_pIndexer = pIndexer;
    home.MakeFolder("video");
    TestHome::Write(home.Path("video/clip.mpg"), "not really video");
    TestHome::Write(home.Path("video/clip.stx"), "stale index");
    int nDone = 0;

    ASSERT_FALSE(app.m_programHooks.IsIndexJobRunning());
    app.m_programHooks.StartIndexJob(home.Path("video"), "clip.mpg", [&nDone] { ++nDone; });
    EXPECT_TRUE(app.m_programHooks.IsIndexJobRunning());
    // A QPointer turns null when the dialog is destroyed, which lets the test see the clean-up
    // without touching a dead object.
    QPointer<CIngestProgressDlg> pDialog = pHooks->m_pProgressDlg;
    ASSERT_TRUE(pDialog);
    EXPECT_TRUE(pDialog->isVisible());

    // A second job is refused while this one runs.
    app.OnIndexFile();
    EXPECT_EQ(test.messages, std::vector<std::string>{"Can't start another Index until the first one is done."});

    // The worker has reported 0.5 by the time this returns, so the two ticks that follow must show
    // 50%.
    pIndexer->halfway.get_future().wait();
    // The window is refreshed on every second tick.
    frame->OnTimer(CMainFrame::kIdleTimer);
    frame->OnTimer(CMainFrame::kIdleTimer);
    EXPECT_EQ(pDialog->m_pProgress->text(), "50%");
    pDialog->m_pCancel->click();
    EXPECT_TRUE(pDialog);
    EXPECT_TRUE(pDialog->isVisible());

    // Blocks until the worker has moved the state away from running. The callback count is still 0
    // then, because the callback runs from the heartbeat and not from the worker.
    app.m_nIngestJobState.wait(kIndexJobRunning);
    EXPECT_EQ(app.m_nIngestJobState, CQVAppHeartbeat::kIngestFinished);
    EXPECT_EQ(nDone, 0);
    frame->OnTimer(CMainFrame::kIdleTimer);
    frame->OnTimer(CMainFrame::kIdleTimer);
    // Two ticks have passed and the count is 1, so the finished job is handled once and not again
    // on the second tick.
    EXPECT_EQ(nDone, 1);
    EXPECT_FALSE(pDialog);
    EXPECT_FALSE(app.m_programHooks.IsIndexJobRunning());
    EXPECT_TRUE(pIndexer->bStaleIndexGone);
    EXPECT_EQ(TestHome::Read(home.Path("video/clip.stx")), "new index");
    EXPECT_TRUE(std::filesystem::exists(home.Path("video/clip.mtx")));

    pHooks.reset();
    frame.reset();
    CPersisIniMDIChildWnd::SetIniCache(nullptr);
}

} // namespace
