/*
 * Saves a clip out of the master while it is still recording. SaveClip fixes the clip's length and
 * end at the button press, ChooseClipTarget settles the file name with the operator, and
 * StartClipWriter copies the audio on a thread of its own. The result returns through m_mailbox,
 * which Step drains, so OnClipWritten and AutoLoadClip run with the window's other steps rather
 * than on the writer's thread. The writer threads are kept in m_clipWriters, which the worker
 * itself does not touch; it uses just its own request copy, m_clock and m_mailbox.
 */
#include "audio/CAudioRecorder.h"
#include "core/settings/CIniCache.h"
#include "core/PathText.h"
#include "players/C10DeckModel.h"
#include "recording/CSnipwellClipWriter.h"
#include "recording/CSnipwellDlg.h"
#include "recording/SnipwellClipNames.h"

#include <filesystem>
#include <fmt/printf.h>

namespace
{
// The same file however the path is written. Letter case is ignored, as the shared RIFF files
// do: a clip named like the master in other letters would attach to the master's open file.
// An empty path, or one that can not be resolved, matches nothing.
bool SameFile(const std::string& a, const std::string& b)
{
    if (a.empty() || b.empty())
        return false;
    // The error_code overloads report failure without throwing. weakly_canonical also accepts a
    // path whose last parts do not exist, which is the usual case for a new clip.
    std::error_code errorA;
    std::error_code errorB;
    const std::filesystem::path canonicalA = std::filesystem::weakly_canonical(a, errorA);
    const std::filesystem::path canonicalB = std::filesystem::weakly_canonical(b, errorB);
    if (errorA || errorB)
        return false;
    return CompareNoCase(canonicalA.string(), canonicalB.string()) == 0;
}
} // namespace

void CSnipwellDlg::SaveClip(int nClip)
{
    if (nClip < 0 || nClip >= kSnipwellClipCount || !IsRecording())
        return;
    // Both times are taken before the save dialog opens, so however long the operator spends
    // choosing a name, the clip still ends at the press.
    const int64_t nElapsedMs = m_services.TickMs() - m_nRecordStartMs;
    const int64_t nPressMs = m_services.TickMs();
    // Widened before multiplying, so a long clip setting can not overflow int.
    int64_t nLengthMs = int64_t{m_settings.anClipSeconds[nClip]} * 1000;
    TraceWithStatus(fmt::sprintf("Snipwell: Saving Clip. Clip Length In MS: %d, Channels: %d, SamplesPerSec: %d, Length "
                                 "In Seconds: %d, Audio Device: %d",
                                 nLengthMs, m_wfxMaster.nChannels, m_wfxMaster.nSamplesPerSec, m_settings.nMasterSeconds,
                                 m_settings.nDevice + 1),
                    "Starting Recording.");
    // From here on the length may be shorter than the button's setting, and the proposed name and
    // the request must both use this limited value.
    nLengthMs = LimitClipLengthMs(nLengthMs, nElapsedMs);
    const CLIP_OUTPUT output = SplitClipOutput(m_settings.astrClipOutput[nClip]);
    std::string target;
    // The name carries the clip's start, not its end: 65000 ms elapsed with a 30000 ms clip starts
    // at 35 s and proposes "_00-00-35". Part seconds are dropped.
    if (!ChooseClipTarget(output.strFolder, DefaultClipName(output.strBase, (nElapsedMs - nLengthMs) / 1000),
                          target))
        return;
    // Stored once the name is agreed, before the writer starts, so the path is remembered even if
    // the writing then fails.
    if (m_settings.bWriteClipPaths)
        m_services.pStore->PutString(SnipwellClipSection(nClip), "OutputFilename", RememberedClipPath(target));
    SNIPWELL_CLIP_REQUEST request{target, m_settings.strMasterFile, nLengthMs, nPressMs, m_nRecordStartMs, nClip};
    TraceWithStatus(fmt::sprintf("Snipwell: Saving Clip. Clip Filename: %s, Clip Length In MS: %d, Current Time In MS: "
                                 "%d, nClip: %d",
                                 target, nLengthMs, nPressMs, nClip),
                    "Saving Clip");
    StartClipWriter(std::move(request));
}

// Asks until a usable name is given or the operator cancels. On true, target holds the full path
// with its extension; on false it may hold a rejected name, so the caller must not use it.
bool CSnipwellDlg::ChooseClipTarget(const std::string& folder, const std::string& name, std::string& target)
{
    SNIPWELL_SAVE_AS request;
    request.strFolder = folder;
    request.strName = name;
    for (;;)
    {
        const std::optional<std::string> chosen = m_services.SaveAs(request);
        if (!chosen)
            return false;
        // Measured afresh after each dialog, since the recording goes on meanwhile and may end or
        // have its recorder released. The recording must still be more than kEndMarginSeconds away
        // from its planned end.
        const int64_t nSinceStartMs = m_services.TickMs() - m_nRecordStartMs;
        if (!m_pRecorder || nSinceStartMs >= (m_settings.nMasterSeconds - kEndMarginSeconds) * 1000)
        {
            Message("The saving of the clip will abort because the master file has already terminated recording.",
                    "Fatal Error");
            return false;
        }
        // The extension goes on before the checks, so they test the name that will really be
        // written: "master" typed beside "master.wav" is caught.
        target = WithWavExtension(*chosen);
        // The request is left as it was, so the dialog reopens with the earlier proposal and not
        // the refused name.
        if (IsProtectedTarget(target))
            continue;
        if (!std::filesystem::exists(target))
            return true;
        const SnipwellAnswer answer = m_services.AskYesNoCancel(
            fmt::sprintf("The file %s already exists.\nDo you want to overwrite it?", target), "File Already Exists");
        if (answer == SnipwellAnswer::Yes)
            return true;
        if (answer == SnipwellAnswer::Cancel)
            return false;
        // After a No, the dialog reopens on the name just declined, ready to be edited.
        request.strFolder = FolderOf(target);
        request.strName = FileNameOf(target);
    }
}

// Shows the refusal itself, so a caller only has to ask for another name.
bool CSnipwellDlg::IsProtectedTarget(const std::string& target) const
{
    // Writing a clip over the running master or the format template would destroy either.
    if (!SameFile(target, m_settings.strMasterFile) && !SameFile(target, m_services.strTemplatePath))
        return false;
    m_services.Message(fmt::sprintf("A clip can not be saved as %s.\nPlease choose another file name.", target),
                       "Error");
    return true;
}

void CSnipwellDlg::StartClipWriter(SNIPWELL_CLIP_REQUEST request)
{
    // The number is a key that is not reused, so a late result can not join a newer writer's
    // thread.
    const uint64_t nWriter = ++m_nLastClipWriter;
    // The writer's result is taken by a step on this thread, after the thread was stored here.
    m_clipWriters[nWriter] = std::jthread([this, nWriter, request](std::stop_token stop) {
        CSnipwellClipWriter writer(request, m_clock);
        const SNIPWELL_CLIP_RESULT result = writer.Run(stop);
        // A writer that was called off posts nothing, so its entry stays in the map until
        // WaitForClipWriters or the destructor clears it.
        if (!result.bCalledOff)
            m_mailbox.Post([this, nWriter, request, result] {
                JoinClipWriter(nWriter);
                OnClipWritten(request, result);
            });
    });
}

void CSnipwellDlg::JoinClipWriter(uint64_t nWriter)
{
    // A writer that has posted its result is ending; joined now, it leaves nothing behind.
    const auto found = m_clipWriters.find(nWriter);
    // The entry can be gone already: WaitForClipWriters may have cleared the map while this
    // writer's result was still waiting in the mailbox.
    if (found == m_clipWriters.end())
        return;
    found->second.join();
    m_clipWriters.erase(found);
}

void CSnipwellDlg::WaitForClipWriters()
{
    // Joined before the clear because destroying a running std::jthread requests a stop first;
    // this way each writer runs to its own end. The results they posted still wait for the next
    // step.
    for (auto& [nWriter, writer] : m_clipWriters)
        if (writer.joinable())
            writer.join();
    m_clipWriters.clear();
}

int CSnipwellDlg::RunningClipWriters() const
{
    // Counts writers not yet collected, so one that has finished copying is included until its
    // posted result has run.
    return static_cast<int>(m_clipWriters.size());
}

void CSnipwellDlg::OnClipWritten(const SNIPWELL_CLIP_REQUEST& request, const SNIPWELL_CLIP_RESULT& result)
{
    // On failure the clip is neither loaded nor launched, as the file can not be relied on.
    if (!result.bWritten)
    {
        TraceWithStatus(result.strTrace, result.strStatus);
        Message(result.strMessage, "Fatal Error");
        return;
    }
    if (m_settings.bAutoLoadClips)
        AutoLoadClip(request);
    if (m_settings.bAutoLaunch)
    {
        TraceWithStatus("Snipwell: Launching Clip File. Clip Filename: " + request.strClipFile, "Launching Clip File. ");
        if (m_services.ShellOpen)
            m_services.ShellOpen(request.strClipFile);
    }
    TraceWithStatus("Snipwell: Success. Clip Filename: " + request.strClipFile, "");
}

void CSnipwellDlg::AutoLoadClip(const SNIPWELL_CLIP_REQUEST& request)
{
    // With no FindTenDeck service the empty value has no model, which leads to the same path as a
    // closed window: the clip file stays, just not on a preset.
    const SNIPWELL_TENDECK tenDeck = m_services.FindTenDeck ? m_services.FindTenDeck() : SNIPWELL_TENDECK{};
    if (!tenDeck.pModel)
    {
        TraceWithStatus("Snipwell: On-air window closed, clip not loaded onto a preset. Clip Filename: " +
                            request.strClipFile,
                        "On-air window closed, clip not loaded onto a preset. ");
        return;
    }
    // The clip button's index doubles as the preset's index, so clip 0 replaces whatever preset 0
    // held.
    tenDeck.pModel->ResolvePresetFile(request.nClip, request.strClipFile, "", 0);
    tenDeck.pModel->SavePresetButton(request.nClip);
    tenDeck.pModel->LoadPresets();
    tenDeck.pModel->SaveSettings();
    if (tenDeck.Repaint)
        tenDeck.Repaint();
}
