#pragma once

#include "automation/AutomationServices.h"
#include "automation/playlist/CPlaylist.h"
#include "automation/commands/CreatePlaylistCommand.h"
#include "automation/IInputChannels.h"
#include "automation/playlist/IPlaylistView.h"
#include "core/CBufferedLog.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

// The wall clock and both ticks of the automation services, moved by the test.
struct FakeAutomationClock
{
    CTime now{CTime(2025, 3, 10, 9, 0, 0)};
    uint64_t tick = 5000000;
    uint64_t appTick = 7000000;

    void Advance(int ms)
    {
        tick += static_cast<uint64_t>(ms);
        appTick += static_cast<uint64_t>(ms);
        nMsCarry += ms;
        now = now + nMsCarry / 1000;
        nMsCarry %= 1000;
    }

    int nMsCarry = 0;
};

// The deck window as far as the playlist sees it: what it was asked to do, and a real tech log
// in the test's folder.
class FakePlaylistView : public IPlaylistView
{
public:
    FakePlaylistView(FakeAutomationClock& clock, const std::string& logFolder)
        : log([&clock] { return clock.tick; }, [&clock] { return clock.now; })
    {
        log.SetLogFolder(logFolder);
        log.SetEnabled(1);
    }

    void RedrawRows(int nFirst, int nLast) override { redraws.emplace_back(nFirst, nLast); }
    void SelectLine(int) override {}
    void DeselectAll() override { ++nDeselectAll; }
    void ShowLine(int nLine) override { shownLines.push_back(nLine); }
    void SetInsideStep(bool bInside) override { bInsideStep = bInside; }
    void UpdateTitle() override { ++nTitleUpdates; }
    void StopDeck(const std::string&) override
    {
        stopDeckWhileRunning.push_back(pPlaylist && pPlaylist->m_bRunning);
        if (pPlaylist)
            pPlaylist->Stop();
    }
    CBufferedLog& TechLog() override { return log; }
    uint64_t GetLogHeaderTick() const override { return nHeaderTick; }
    void SetLogHeaderTick(uint64_t nTick) override { nHeaderTick = nTick; }
    bool IsVideoServerMode() const override { return bVideoMode; }
    PLAYOUT_SERVERS GetPlayoutServers() const override { return servers; }
    void ClearQueueMark() override { ++nQueueMarksCleared; }
    DECK_AUTOFILL_SETTINGS GetAutoFillSettings() const override { return autoFill; }

    // The tech log's lines so far.
    std::vector<std::string> LogLines()
    {
        log.Close();
        std::vector<std::string> lines;
        std::string text = TestFolder::Read(log.EventFileName(logDay));
        for (size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
            lines.push_back(text.substr(start, end - start));
        return lines;
    }

    CBufferedLog log;
    CTime logDay{CTime(2025, 3, 10, 9, 0, 0)};
    CPlaylist* pPlaylist = nullptr;
    std::vector<std::pair<int, int>> redraws;
    std::vector<bool> stopDeckWhileRunning;
    bool bInsideStep = false;
    int nTitleUpdates = 0;
    int nDeselectAll = 0;
    std::vector<int> shownLines;
    uint64_t nHeaderTick = 0;
    bool bVideoMode = false;
    PLAYOUT_SERVERS servers;
    int nQueueMarksCleared = 0;
    DECK_AUTOFILL_SETTINGS autoFill;
};

// Inputs 1 to 4 named "In<n>" with the alias "Alias<n>"; each input's seen states are set by
// the test.
class FakeInputChannels : public IInputChannels
{
public:
    bool GetInputState(int) const override { return false; }
    void SetInputState(int, bool, bool) override {}
    bool SendThroughPanelPort(int, const std::string&) override { return false; }
    bool UsesComPort(int) const override { return false; }
    bool DetectTransition(int nNumber, bool bStateHi) override
    {
        asked.emplace_back(nNumber, bStateHi);
        return bStateHi ? hi[static_cast<size_t>(nNumber)] : lo[static_cast<size_t>(nNumber)];
    }
    bool ConfirmChannelAvailable(int nNumber) override
    {
        confirmed.push_back(nNumber);
        return bAvailable;
    }
    std::string GetInputName(int nIndex) const override { return "In" + std::to_string(nIndex + 1); }
    std::string GetInputAlias(int nIndex) const override { return "Alias" + std::to_string(nIndex + 1); }
    int GetInputListCount() const override { return 4; }
    std::string GetInputListText(int nPosition) const override { return GetInputName(nPosition); }
    int GetInputListIndex(int nPosition) const override { return nPosition; }

    std::array<bool, 5> hi{};
    std::array<bool, 5> lo{};
    std::vector<std::pair<int, bool>> asked;
    std::vector<int> confirmed;
    bool bAvailable = true;
};

// A playlist with its own services and clock, a deck window, scripted answers and a record of
// what was sent to the playout server.
class PlaylistFixture : public ::testing::Test
{
protected:
    PlaylistFixture()
    {
        services.pCommandsToSkip = &skip;
        services.Now = [this] { return clock.now; };
        services.TickMs = [this] { return clock.tick; };
        services.AppTickMs = [this] { return clock.appTick; };
        services.AskYesNoCancel = [this](const std::string& text, const std::string&) {
            questions.push_back(text);
            return nAnswer;
        };
        services.SendPlayoutServer = [this](const PLAYOUT_SERVERS&, const std::string& text) {
            sent.push_back(text);
            return true;
        };
        SetPlaylistCommandServices(&services);
    }
    ~PlaylistFixture() override { SetPlaylistCommandServices(nullptr); }

    // Made on first use, so a test can fill the services first.
    CPlaylist& Playlist()
    {
        if (!pPlaylist)
        {
            pPlaylist = std::make_unique<CPlaylist>(services);
            view.pPlaylist = pPlaylist.get();
        }
        return *pPlaylist;
    }

    // Attaches the fake window with tech logging on.
    void AttachView()
    {
        Playlist().m_pView = &view;
        Playlist().m_bTechLog = 1;
        view.log.SetOwner(pPlaylist.get());
    }

    // Puts a new line of the type at the position, as a load would.
    CPlaylistCommand& Put(int nLine, int nType)
    {
        Playlist().ReplaceLine(nLine, CreatePlaylistCommand(nType));
        return *Playlist().GetLine(nLine);
    }

    std::string Name(int nLine)
    {
        std::string name;
        Playlist().GetLine(nLine)->GetName(name);
        return name;
    }

    TestFolder folder;
    FakeAutomationClock clock;
    std::array<bool, kPlaylistCommandTypeCount> skip{};
    AUTOMATION_SERVICES services;
    FakePlaylistView view{clock, folder.Path("logs/")};
    std::unique_ptr<CPlaylist> pPlaylist;
    int nAnswer = kAnswerNo;
    std::vector<std::string> questions;
    std::vector<std::string> sent;
};

// Registers a class for a type id for one test and puts the previous one back.
class ScopedCommandClass
{
public:
    ScopedCommandClass(int nType, PlaylistCommandMaker maker)
        : m_nType(nType), m_previous(RegisterPlaylistCommand(nType, std::move(maker)))
    {
    }
    ~ScopedCommandClass() { RegisterPlaylistCommand(m_nType, std::move(m_previous)); }
    ScopedCommandClass(const ScopedCommandClass&) = delete;
    ScopedCommandClass& operator=(const ScopedCommandClass&) = delete;

private:
    int m_nType;
    PlaylistCommandMaker m_previous;
};
