/*
 * Stateless helpers for the main frame: edge corrections, the halved client area, the start
 * settings the arranging layouts force, and the clock text.
 */
#include "shell/frame/MainFrameLayout.h"

#include "shell/app/CQVAppUserSettings.h"

#include <fmt/printf.h>

// The sign picks the direction, so the correction shrinks larger values towards zero: 100 is kept
// as 95, -100 as -95.
int MainFrameKeptLeft(int x) { return x >= 0 ? x - 5 : x + 5; }
int MainFrameKeptTop(int y) { return y >= 0 ? y - 42 : y + 42; }
int MainFrameKeptWidth(int cx) { return cx >= 0 ? cx + 8 : cx - 8; }
int MainFrameKeptHeight(int cy) { return cy >= 0 ? cy + 54 : cy - 54; }

void ComputeSplitRects(const RECT& client, bool bWhole, bool bVertical, RECT& first, RECT& second)
{
    first = client;
    second = client;
    if (bWhole)
        return;
    if (bVertical)
    {
        // Both halves share this edge: 0 to 801 splits at 400, giving 400 and 401.
        const int32_t middle = (client.left + client.right) / 2;
        first.right = middle;
        second.left = middle;
    }
    else
    {
        const int32_t middle = (client.top + client.bottom) / 2;
        first.bottom = middle;
        second.top = middle;
    }
}

void ApplyLayoutRules(CQVAppUserSettings& s)
{
    // Runs before the early return, so it holds in the plain layout; the arranging layouts clear
    // the flag again below.
    if (s.m_bAutostartFileLog && !s.m_bFileLogs)
        s.m_bFileLogs = true;
    if (!s.m_bSplitScreenMode && !s.m_bDualScreenMode)
        return;
    s.m_nAllowMultipleBrowsers = 0;
    s.m_nAllowMultipleFileLogs = 0;
    s.m_nAllowMultipleAudioLogs = 0;
    s.m_nBrowsers = s.m_nNotepads = s.m_nAudioPlayers = s.m_nVideo3DeckPlayers = s.m_nAudioLogs = 0;
    s.m_bFileLogs = false;
    s.m_nRundowns = s.m_nPlanners = 0;
    s.m_nOpenSalesWindows = 0;
}

// Hours 0 and 12 both show as 12: 0:05:09 gives "12:05:09 AM", and hour 13 gives 01 with PM.
std::string ClockPaneText(int nHour, int nMinute, int nSecond)
{
    // "%I:%M:%S %p"
    const int nHour12 = nHour % 12 == 0 ? 12 : nHour % 12;
    return fmt::sprintf("%02d:%02d:%02d %s", nHour12, nMinute, nSecond, nHour < 12 ? "AM" : "PM");
}
