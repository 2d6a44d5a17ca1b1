// The MOS playlist export of a deck: the newsroom's rundown written as a playout log.
#include "automation/deck/CMallowbyView.h"

#include "automation/deck/MosPlaylistExport.h"
#include "core/settings/CIniCache.h"
#include "platform/PathMap.h"
#include "platform/WriteFileReplacing.h"

#include <fmt/format.h>

#include <cstdio>

// Turns the newsroom's rundown for a deck into a playout log file. A request stores the current
// tick and starts a countdown; the export is a separate call, told by its flag whether the rundown
// came. The export asks for the output file, fetches the media paths through a hook, builds the
// text with a channel prefix and an optional macro, and writes it. Its settings sit in a store
// section per deck, and without a store the built-in defaults apply.
void CMallowbyView::RequestMosPlaylist()
{
    // The newsroom link stamps what it receives with the same tick.
    m_n64MosRequestTick = m_services.GetTick();
    m_n64MosCountdown = kMosCountdownTicks;
}

void CMallowbyView::ExportMosPlaylist(bool bRundownArrived)
{
    CIniCache* pStore = m_services.pSettings;
    const std::string section = fmt::format("PlaylistBuilderDeck{}", m_nDeckIndex + 1);
    std::string path = pStore ? pStore->GetString(section, "Save Mos Play list Path", "C:\\*.log", true) : "C:\\*.log";
    // The remembered path goes in as the proposal and comes back as the user's choice. Cancelling
    // returns before the store or the disk is touched.
    if (!m_hooks.SaveFileDialog ||
        !m_hooks.SaveFileDialog("Output Log Filename", "Log Files (*.log, *.txt)|*.log;*.txt|All Files (*.*)|*.*||", path))
        return;
    if (pStore)
        pStore->PutString(section, "Save Mos Play list Path", path);
    uint64_t nReceived = 0;
    std::vector<std::string> mediaPaths;
    // This test comes before the removal below, so a missing rundown leaves an existing log alone,
    // though the newly chosen path is already remembered.
    if (!bRundownArrived || !m_hooks.GetRundown || !m_hooks.GetRundown(nReceived, mediaPaths))
    {
        m_services.Message("There are no items for this rundown,\nso we are aborting the operation.", "Error");
        return;
    }
    std::string prefix = "ch-";
    std::string macro;
    if (pStore)
    {
        // The result is dropped: the read is made to put the explanatory note in the store beside
        // its key.
        pStore->GetString(section, "Channel Prefix Comment",
                          "This is the filename prefix for specifying the channel number. If it is ch-, then it would "
                          "be ch-1, ch-2, etc.",
                          true);
        prefix = pStore->GetString(section, "Channel Prefix", "ch-", true);
        pStore->GetString(section, "Post Video Macro Name Comment",
                          "This is the macro that follows every video file. If it is blank then there isn't any macro "
                          "added after the video filenames.",
                          true);
        macro = pStore->GetString(section, "Post Video Macro Name", "", true);
    }
    const std::string local = MapPath(path);
    std::remove(local.c_str());
    if (!WriteFileReplacing(local, BuildMosPlaylist(mediaPaths, prefix, macro)))
        m_services.Message("We could not open the output file,\nso we are aborting the operation.", "Error");
}
