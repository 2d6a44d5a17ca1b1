/*
 * Runs a deck without real time, servers or message boxes, so that a test can drive it step by
 * step and read back what it did. The fixture's constructor fills the services and hooks with
 * lambdas that read the test's clock and folder or append to the fixture's vectors. The deck
 * itself is built by the first call of Deck(), which Put and Tick also go through, so settings and
 * replaced hooks belong before that first call.
 */
#pragma once

#include "automation/AutomationServices.h"
#include "automation/deck/CMallowbyView.h"
#include "automation/commands/CreatePlaylistCommand.h"
#include "automation/deck/IDeckDisplay.h"
#include "core/settings/CIniCache.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

// The deck's window as the engine sees it: what it was asked to show, and the row the test
// selected.
class FakeDeckDisplay : public IDeckDisplay
{
public:
    void RedrawRows(int nFirst, int nLast) override { redraws.emplace_back(nFirst, nLast); }
    void RedrawAll() override { ++nFullRedraws; }
    // A single line wins over an earlier Select(): with the list emptied, GetSelectedRows falls
    // back to the interface's own answer.
    void SelectLine(int nLine) override
    {
        nSelected = nLine;
        selectedRows.clear();
    }
    void DeselectAll() override
    {
        nSelected = -1;
        selectedRows.clear();
    }
    // Several rows selected by the test; none: the one row of nSelected.
    void Select(std::vector<int> rows)
    {
        selectedRows = std::move(rows);
        // The front row is read from the member, as the parameter has been moved from by now.
        nSelected = selectedRows.empty() ? -1 : selectedRows.front();
    }
    std::vector<int> GetSelectedRows() const override
    {
        return selectedRows.empty() ? IDeckDisplay::GetSelectedRows() : selectedRows;
    }
    void ShowLine(int nLine) override { shown.push_back(nLine); }
    void EnsureVisible(int nRow) override { madeVisible.push_back(nRow); }
    int GetFirstSelectedRow() const override { return nSelected; }
    bool IsInputPending() override { return bInputPending; }
    void UpdateTitle() override { ++nTitles; }
    void UpdateControls() override { ++nControlUpdates; }
    void SyncColumnWidths() override {}

    std::vector<std::pair<int, int>> redraws;
    std::vector<int> shown;
    std::vector<int> madeVisible;
    int nSelected = -1;
    std::vector<int> selectedRows;
    int nFullRedraws = 0;
    int nTitles = 0;
    int nControlUpdates = 0;
    bool bInputPending = false;
};

// One clock for the application's tick, the core's tick, the wall clock and the profiler's
// counter. A line that "spends" time moves it inside a tick.
struct DeckClock
{
    static constexpr uint64_t kFirstTick = 1000000;
    uint64_t tick = kFirstTick;
    CTime start{CTime(2025, 3, 10, 0, 0, 0)};

    // Whole seconds: tick 1000950 still reads 00:00:00, tick 1001000 reads 00:00:01.
    CTime Now() const { return start + static_cast<int64_t>((tick - kFirstTick) / 1000); }
};

// A deck with its own settings file, services, clock and display; made on first use, so that a
// test can write settings first.
class DeckFixture : public ::testing::Test
{
protected:
    DeckFixture()
    {
        ini.m_strDefaultFile = folder.Path("user.ini");
        services.pCommandsToSkip = &skip;
        services.pSettings = &ini;
        services.Now = [this] { return clock.Now(); };
        services.TickMs = [this] { return clock.tick; };
        services.AppTickMs = [this] { return clock.tick; };
        services.SysdatFolder = [this] { return folder.Path("sysdat/"); };
        services.HomeFolder = [this] { return folder.Path("home/"); };
        // Answers true, so that a send counts as done; the text is kept with the primary address.
        services.SendPlayoutServer = [this](const PLAYOUT_SERVERS& servers, const std::string& text) {
            sent.emplace_back(servers.strPrimaryAddress, text);
            return true;
        };
        services.ShowMessage = [this](const std::string& text, const std::string& caption) {
            messages.push_back(caption + ": " + text);
        };
        // The counter is the same tick at 1000 a second, so a step of 50 ms is 50 counts.
        hooks.Counter = [this] { return static_cast<int64_t>(clock.tick); };
        hooks.nCounterFrequency = 1000;
        hooks.AskYesNo = [this](const std::string& text, const std::string&) {
            questions.push_back(text);
            return bAnswerYes;
        };
        hooks.LogDeckActivity = [this](int, const std::string& text) { activity.push_back(text); };
        hooks.ActivityLogFolder = [this] { return folder.Path("logs/"); };
        // The address of a fixture member goes out here, so the destructor takes it back before
        // services is gone.
        SetPlaylistCommandServices(&services);
        std::filesystem::create_directories(folder.Path("sysdat"));
        std::filesystem::create_directories(folder.Path("logs"));
    }
    ~DeckFixture() override
    {
        // The deck goes first, while the command services are set and the vectors its hooks write
        // to still exist.
        pDeck.reset();
        SetPlaylistCommandServices(nullptr);
    }

    // The index counts on the first call alone; later calls return the deck already made, whatever
    // they pass. The display is set before Create(), so that it is in place while the deck sets
    // itself up.
    CMallowbyView& Deck(int nDeckIndex = 0)
    {
        if (!pDeck)
        {
            pDeck = std::make_unique<CMallowbyView>(services, hooks, nDeckIndex);
            pDeck->SetDisplay(&display);
            pDeck->Create();
        }
        return *pDeck;
    }

    // Reads the line back from the playlist, so that the test works on the object the deck holds.
    CPlaylistCommand& Put(int nLine, int nType)
    {
        Deck().Playlist().ReplaceLine(nLine, CreatePlaylistCommand(nType));
        return *Deck().Playlist().GetLine(nLine);
    }

    // One timer tick after the clock moved on by ms.
    void Tick(int ms = CMallowbyView::kTimerIntervalMs)
    {
        // The clock moves first, because the deck is handed the new tick.
        clock.tick += static_cast<uint64_t>(ms);
        Deck().OnTimer(CMallowbyView::kTimerId, clock.tick);
    }

    TestFolder folder;
    DeckClock clock;
    CIniCache ini;
    std::array<bool, kPlaylistCommandTypeCount> skip{};
    AUTOMATION_SERVICES services;
    DECK_HOOKS hooks;
    FakeDeckDisplay display;
    std::unique_ptr<CMallowbyView> pDeck;
    std::vector<std::pair<std::string, std::string>> sent;
    std::vector<std::string> messages;
    std::vector<std::string> questions;
    std::vector<std::string> activity;
    bool bAnswerYes = false;
};
