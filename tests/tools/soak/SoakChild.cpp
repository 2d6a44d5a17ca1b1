// The program the soak driver kills: the whole program through its own registration on the
// driver's station home, on the stepped clock from the moment the driver names, reporting its
// time and every stream of the null device to the driver until it is killed.
#include "ProgramFixture.h"
#include "SoakChild.h"
#include "SoakPlan.h"
#include "support/CrashChild.h"

#include "automation/deck/CMallowbyView.h"
#include "automation/ui/AutomationDeckWindows.h"
#include "automation/ui/CMallowbyViewWindow.h"
#include "shell/app/CQVApp.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace soak
{
namespace
{

const char* Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// What the null device has played of each stream, in program time.
class StreamLedger
{
public:
    // The clock of the device at the moment the program's time was nProgramMs.
    void Anchor(int64_t nProgramMs, int64_t nDeviceMs) { m_nOffsetMs = nProgramMs - nDeviceMs; }

    void Take(const NULL_OUTPUT_RECORD& record, std::span<const uint8_t> bytes)
    {
        const std::lock_guard lock(m_lock);
        STREAM& stream = m_streams[record.nStreamId];
        stream.startMs = record.dStartMs + static_cast<double>(m_nOffsetMs);
        stream.nRate = record.format.nSamplesPerSec;
        stream.nChannels = record.format.nChannels;
        stream.nFrames += static_cast<int64_t>(bytes.size()) / record.format.BlockAlign();
        stream.nGapFrames = record.nGapFrames;
    }

    // A line for each stream that played since the last call: its start the first time, its
    // frames so far every time. A stream that played nothing for a minute has ended.
    void Report(int64_t nNowMs)
    {
        std::vector<std::string> lines;
        {
            const std::lock_guard lock(m_lock);
            for (auto& [nId, stream] : m_streams)
            {
                if (!stream.bAnnounced)
                {
                    lines.push_back("b " + std::to_string(nId) + " " + std::to_string(stream.startMs) + " " +
                                    std::to_string(stream.nRate) + " " + std::to_string(stream.nChannels));
                    stream.bAnnounced = true;
                }
                if (stream.nFrames != stream.nReported)
                {
                    lines.push_back("f " + std::to_string(nId) + " " + std::to_string(stream.nFrames) + " " +
                                    std::to_string(stream.nGapFrames));
                    stream.nReported = stream.nFrames;
                    stream.nLastMs = nNowMs;
                }
            }
            std::erase_if(m_streams, [nNowMs](const auto& entry) { return nNowMs - entry.second.nLastMs > 60000; });
        }
        for (const std::string& line : lines)
            CrashChild::Report(line);
    }

private:
    struct STREAM
    {
        double startMs = 0;
        int nRate = 0;
        int nChannels = 0;
        int64_t nFrames = 0;
        int64_t nGapFrames = 0;
        int64_t nReported = 0;
        bool bAnnounced = false;
        int64_t nLastMs = 0; // program time of the last report that found new frames
    };
    std::mutex m_lock;
    std::map<int, STREAM> m_streams;
    int64_t m_nOffsetMs = 0;
};

// The windows' timers fire on the program's time alone, as the fixture steps it. Left to the
// event loop as well, they would also fire whenever the machine's clock had moved on by their
// interval, so that a slow or busy machine got extra deck ticks that start lines early and hide
// a late one.
class ProgramTimeOnly : public QObject
{
protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        if (pEvent->type() != QEvent::Timer || !qobject_cast<QTimer*>(pObject))
            return false;
        for (QObject* pOwner = pObject->parent(); pOwner; pOwner = pOwner->parent())
            if (pOwner->isWidgetType())
                return true;
        return false;
    }
};

class SoakChild : public ProgramFixture
{
protected:
    SoakChild() : ProgramFixture(Variable(kHomeVariable)) {}

    void PutStation(int nDecks)
    {
        PutUserSetting("Automation", "MaxAutomates", std::to_string(nDecks));
        for (int d = 1; d <= nDecks; ++d)
        {
            const std::string deck = "Automation Deck " + std::to_string(d);
            for (const char* key : {"Audio Device Name 1", "Audio Device Name 2", "Recording Audio Device Name"})
                PutUserSetting(deck, key, kNullDevice);
            PutUserSetting("Log", std::to_string(d), "Yes");
            PutUserSetting("Confirmation Log", std::to_string(d), "New");
        }
        // The deck's time slice is counted on the machine's clock, not the program's: on a slow or
        // busy machine a tick that overran it would hold the next line a tick, so the counts would
        // tell the machine's speed. The widest slice (0) keeps the run in program time alone.
        PutUserSetting("Automation Throttling DO NOT MODIFY", "MaxMSPerTimeSlice", "0");
        PutUserSetting("HeartBeat", "Enable", "Yes");
        PutUserSetting("HeartBeat", "Filename", Home(kHeartbeatFile));
        AnswerWindowMessageBoxes();
    }
};

} // namespace
} // namespace soak

using namespace soak;

TEST_F(SoakChild, Run)
{
    if (!CrashChild::IsChild())
        GTEST_SKIP() << "runs only as the soak driver's child";
    const int nDecks = std::atoi(Variable(kDecksVariable));
    const int64_t nStartMs = std::atoll(Variable(kStartVariable));
    PutStation(nDecks);
    // The fixture's day starts at noon; the driver's at midnight.
    MoveTimeOfDay(nStartMs / 1000 - 12 * 3600);
    ProgramTimeOnly programTime;
    qApp->installEventFilter(&programTime);
    ASSERT_TRUE(Start());
    StreamLedger ledger;
    ledger.Anchor(nStartMs, NullDevice().GetClockMs());
    NullDevice().TakePlayedBytes([&ledger](const NULL_OUTPUT_RECORD& record, int64_t, std::span<const uint8_t> bytes) {
        ledger.Take(record, bytes);
    });
    int64_t nNowMs = nStartMs;
    const auto Step = [&] {
        Advance(kTickMs);
        nNowMs += kTickMs;
    };
    Step();
    if (std::string(Variable(kFirstVariable)) == "1")
        for (int d = 0; d < nDecks; ++d)
        {
            CMallowbyDeckView* pView = GetDeckView(theApp, d);
            ASSERT_NE(pView, nullptr) << "deck " << d + 1 << " did not open";
            ASSERT_TRUE(Press(&pView->Window(), QKeySequence(Qt::Key_F3)));
        }
    CrashChild::Report("r " + std::to_string(nNowMs));
    for (;;)
    {
        for (int n = 0; n < kReportEveryTicks; ++n)
            Step();
        ledger.Report(nNowMs);
        CrashChild::Report("t " + std::to_string(nNowMs));
    }
}
