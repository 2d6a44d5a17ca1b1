#pragma once

#include "audio/AudioTestFiles.h"
#include "core/settings/CIniCache.h"
#include "platform/CNullAudioDevices.h"
#include "recording/CSnipwellDlg.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// The clip recorder on the null input: a ramp that tells every frame apart is recorded at the
// template's rate while the test moves the one virtual clock that the device, the recorder's
// window and the clip writers share. Questions and file dialogs are answered from scripts.
class SnipwellRig
{
public:
    static constexpr int kRate = 8000;
    static constexpr int kBytesPerSecond = kRate * 2;
    // The recorder's input buffer: 32768 bytes at most, and no more than a second.
    static constexpr int kBufferBytes = std::min(32768, kBytesPerSecond);
    static constexpr int64_t kStartTick = 1000000;

    // The sample every frame carries: its own frame number, so a copied span shows where it began.
    static int16_t Ramp(int64_t nFrame) { return static_cast<int16_t>(nFrame * 7 + 3); }

    SnipwellRig()
    {
        m_store.m_strDefaultFile = m_folder.Path("Snipwell.ini");
        m_folder.Path("home/SYSTEM/");
        m_templatePath = m_folder.Path("home/SYSTEM/new.wav");
        WriteTemplate(RiffWave(Chunk("fmt ", PcmFormatBody(1, kRate, 16)) + Chunk("data", "")));
        m_devices.SetInputSignal([](int64_t nFrame, int) { return Ramp(nFrame); });
    }

    virtual ~SnipwellRig() { m_pDlg.reset(); }

    void WriteTemplate(const std::string& bytes) { TestFolder::Write(m_templatePath, bytes); }

    SNIPWELL_SERVICES Services()
    {
        SNIPWELL_SERVICES services;
        services.pStore = &m_store;
        services.pDevices = &m_devices;
        services.paths.strUserFolder = m_folder.Path("user/");
        services.paths.strArchiveFolder = m_folder.Path("archive/");
        services.paths.inputDevices = m_devices.GetInputDeviceNames();
        services.strTemplatePath = m_templatePath;
        // The recorder's wall clock stands still, so a master ends by its length in bytes.
        services.recorderServices.TimeSeconds = [] { return int64_t{1700000000}; };
        services.TickMs = [this] { return m_nTick; };
        services.Trace = [this](const std::string& line) { m_trace.push_back(line); };
        services.Message = [this](const std::string& text, const std::string& caption) {
            m_messages.push_back(caption + ": " + text);
        };
        services.AskYesNoCancel = [this](const std::string& text, const std::string&) {
            m_questions.push_back(text);
            const SnipwellAnswer answer = m_answers.empty() ? SnipwellAnswer::Cancel : m_answers.front();
            if (!m_answers.empty())
                m_answers.pop_front();
            return answer;
        };
        services.AskOkCancel = [this](const std::string& text, const std::string&) {
            m_questions.push_back(text);
            return m_bStopConfirmed;
        };
        services.SaveAs = [this](const SNIPWELL_SAVE_AS& request) {
            m_saveAs.push_back(request);
            std::optional<std::string> chosen;
            if (!m_chosen.empty())
            {
                chosen = m_chosen.front();
                m_chosen.pop_front();
            }
            return chosen;
        };
        services.RunStoppingWait = [this](std::function<bool()> gone) {
            ++m_nStoppingWaits;
            for (int n = 0; n < 40 && !gone(); ++n)
                Advance(50);
            return gone() ? 2 : CSnipwellDlg::IDC_ABORT;
        };
        services.ShellOpen = [this](const std::string& path) { m_opened.push_back(path); };
        services.FindTenDeck = [this] { return m_pTenDeckModel ? SNIPWELL_TENDECK{m_pTenDeckModel, nullptr, {}} : SNIPWELL_TENDECK{}; };
        return services;
    }

    CSnipwellDlg& Open()
    {
        m_pDlg = std::make_unique<CSnipwellDlg>(Services());
        return *m_pDlg;
    }

    // Records into a master of the given name; the window is stepped once so it shows recording.
    std::string StartRecording(const std::string& name = "master.wav")
    {
        const std::string path = m_folder.Path(name);
        m_chosen.push_back(path);
        m_nDeviceStartMs = m_devices.GetClockMs();
        Dlg().OnRecord();
        Dlg().Step(m_nTick);
        return path;
    }

    // The engine the rig drives: its own, or a window's.
    CSnipwellDlg& Dlg() { return m_pStepped ? *m_pStepped : *m_pDlg; }

    // Moves the clock on in window ticks of 50 ms; after each the recorder has written every
    // buffer the device has filled by then.
    void Advance(int64_t nMs)
    {
        for (int64_t nDone = 0; nDone < nMs; nDone += 50)
        {
            m_nTick += 50;
            m_devices.AdvanceClock(50);
            WaitForFilledBuffers();
            if (m_stepWindow)
                m_stepWindow();
            else
                Dlg().Step(m_nTick);
        }
    }

    void WaitForFilledBuffers()
    {
        CAudioRecorder* pRecorder = Dlg().Recorder();
        if (!pRecorder || !pRecorder->IsRecording())
            return;
        const int64_t nCaptured = m_devices.GetClockMs() - m_nDeviceStartMs;
        const int64_t nFilled = nCaptured * kBytesPerSecond / 1000 / kBufferBytes;
        const int64_t nMsPerBuffer = int64_t{kBufferBytes} * 1000 / kBytesPerSecond;
        // A bound only for a hung recorder; the loop ends as soon as the buffers are written.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (pRecorder->m_nRecordedMs / nMsPerBuffer < nFilled && pRecorder->IsRecording() &&
               std::chrono::steady_clock::now() < giveUp)
            std::this_thread::yield();
    }

    // Lets the clip writers run to their end and hands their results to the window.
    void FinishClips()
    {
        Advance(3100);
        Dlg().WaitForClipWriters();
        Dlg().Step(m_nTick);
    }

    bool Traced(const std::string& text) const
    {
        return std::any_of(m_trace.begin(), m_trace.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

    // The bytes of the ramp for frames [nFirst, nFirst + nCount).
    static std::string RampBytes(int64_t nFirst, int64_t nCount)
    {
        std::string bytes;
        for (int64_t n = nFirst; n < nFirst + nCount; ++n)
            bytes += Le16(static_cast<uint16_t>(Ramp(n)));
        return bytes;
    }

    TestFolder m_folder;
    CIniCache m_store;
    CNullAudioDevices m_devices;
    std::string m_templatePath;
    int64_t m_nTick = kStartTick;
    int64_t m_nDeviceStartMs = 0;
    std::vector<std::string> m_trace;
    std::vector<std::string> m_messages;
    std::vector<std::string> m_questions;
    std::deque<SnipwellAnswer> m_answers;
    bool m_bStopConfirmed = true;
    std::vector<SNIPWELL_SAVE_AS> m_saveAs;
    std::deque<std::string> m_chosen;
    std::vector<std::string> m_opened;
    int m_nStoppingWaits = 0;
    CSnipwellDlg* m_pStepped = nullptr;    // a window's engine, when a window is tested
    std::function<void()> m_stepWindow;    // the window's timer in place of the engine's step
    C10DeckModel* m_pTenDeckModel = nullptr; // the on-air screen whose presets show; none: closed
    std::unique_ptr<CSnipwellDlg> m_pDlg;
};

class SnipwellFixture : public ::testing::Test, public SnipwellRig
{
};
