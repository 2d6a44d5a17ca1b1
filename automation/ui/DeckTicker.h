#pragma once

#include <QObject>

#include <cstddef>
#include <cstdint>
#include <vector>

class CMallowbyViewWindow;
class QTimer;

// One 50 ms timer ticks every started deck window, in the order they started: fifty timers of
// their own cost an idle program more in timer events than the decks' ticks themselves.
class DeckTicker : public QObject
{
public:
    static void Add(CMallowbyViewWindow* pWindow);
    static void Remove(CMallowbyViewWindow* pWindow);
    // The timer that ticks the started windows.
    static QTimer* Timer();

private:
    explicit DeckTicker(QObject* pParent);
    static DeckTicker& Instance();
    // The timer of that depth, made on first use.
    QTimer* TimerAt(size_t nDepth);
    void Tick();

    std::vector<CMallowbyViewWindow*> m_windows;
    // m_timers[0] is the tick. A tick that runs an event loop of its own (a dialog) must not hold
    // the other decks, and a timer does not fire again inside its own event: m_timers[n] runs
    // only while the tick of depth n is under way, in its place.
    std::vector<QTimer*> m_timers;
    size_t m_nDepth = 0;
    // The windows whose tick is under way, outermost first.
    std::vector<CMallowbyViewWindow*> m_ticking;
    // Ticks begun so far.
    uint64_t m_nTicks = 0;
};
