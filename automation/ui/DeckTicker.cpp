/*
 * Drives the tick of each registered deck window from one shared timer, which runs while at least
 * one window is registered. Tick calls OnTick on the windows in turn, and a further timer takes
 * over while a tick is under way, so the other decks keep going if one deck's tick blocks in an
 * event loop.
 */
#include "automation/ui/DeckTicker.h"

#include "automation/deck/CMallowbyView.h"
#include "automation/ui/CMallowbyViewWindow.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>

DeckTicker::DeckTicker(QObject* pParent) : QObject(pParent) {}

DeckTicker& DeckTicker::Instance()
{
    static QPointer<DeckTicker> pTicker;
    // The application owns the ticker; the QPointer turns null when it is deleted, so no dangling
    // pointer is handed out.
    if (!pTicker)
        pTicker = new DeckTicker(qApp);
    return *pTicker;
}

void DeckTicker::Add(CMallowbyViewWindow* pWindow)
{
    DeckTicker& ticker = Instance();
    if (std::find(ticker.m_windows.begin(), ticker.m_windows.end(), pWindow) != ticker.m_windows.end())
        return;
    ticker.m_windows.push_back(pWindow);
    // Calling start on a running timer would restart its interval and delay the decks already
    // ticking.
    if (QTimer* pTimer = Timer(); !pTimer->isActive())
        pTimer->start();
}

void DeckTicker::Remove(CMallowbyViewWindow* pWindow)
{
    DeckTicker& ticker = Instance();
    std::erase(ticker.m_windows, pWindow);
    if (ticker.m_windows.empty())
        for (QTimer* pTimer : ticker.m_timers)
            pTimer->stop();
}

QTimer* DeckTicker::Timer()
{
    return Instance().TimerAt(0);
}

QTimer* DeckTicker::TimerAt(size_t nDepth)
{
    while (m_timers.size() <= nDepth)
    {
        auto* pTimer = new QTimer(this);
        pTimer->setInterval(CMallowbyView::kTimerIntervalMs);
        connect(pTimer, &QTimer::timeout, this, [this] { Tick(); });
        m_timers.push_back(pTimer);
    }
    return m_timers[nDepth];
}

void DeckTicker::Tick()
{
    // Say A, B and C are registered and A opens a dialog in tick 1. Timer 1 then runs tick 2,
    // which skips A and ticks B and C. Back in tick 1, m_nTicks is 2, so the loop ends and B and C
    // are not ticked twice.
    const uint64_t nTick = ++m_nTicks;
    QTimer* pStandIn = TimerAt(++m_nDepth);
    pStandIn->start();
    // A tick may close a window, its own or another deck's.
    const std::vector<QPointer<CMallowbyViewWindow>> windows(m_windows.begin(), m_windows.end());
    for (const QPointer<CMallowbyViewWindow>& pWindow : windows)
    {
        // A deeper tick, run while a deck's tick waited, has ticked the decks still to come.
        if (m_nTicks != nTick)
            break;
        // A deck whose tick waits is not ticked again inside it.
        if (!pWindow || std::find(m_ticking.begin(), m_ticking.end(), pWindow.data()) != m_ticking.end())
            continue;
        m_ticking.push_back(pWindow.data());
        pWindow->OnTick();
        m_ticking.pop_back();
    }
    pStandIn->stop();
    --m_nDepth;
}
