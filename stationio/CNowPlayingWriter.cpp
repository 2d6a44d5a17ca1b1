/*
 * Turns an item that has gone on air into a confirmation-log line and now-playing outputs, as the
 * deck's settings ask. PlanItem reads the settings first and returns two functions that carry what
 * they need; the writing happens when those run, the confirmation first because the outputs take
 * its result. WriteItem plans and runs both at once, while a caller of PlanItem chooses when they
 * run. An empty function means there is nothing to do.
 */
#include "stationio/CNowPlayingWriter.h"

#include "core/TextEncodings.h"
#include "stationio/CNowPlayingFileOutput.h"
#include "stationio/EncoderLines.h"
#include "stationio/NowPlayingUrl.h"

#include <strings.h>

bool CNowPlayingWriter::PassesCategoryFilter(const NOW_PLAYING_DECK_SETTINGS& deck, std::string& category)
{
    // The default is put into the caller's category, and stays there even when the answer is
    // false. With the default "Music" and "Music" in the list, a category of "none" becomes
    // "Music" and passes. An empty list passes nothing.
    if ((category.empty() || ::strcasecmp(category.c_str(), "None") == 0) && !deck.strDefaultCategory.empty())
        category = deck.strDefaultCategory;
    return !category.empty() && !deck.categories.empty() && StringArrayContainsNoCase(category, deck.categories);
}

void CNowPlayingWriter::WriteNowPlaying(int32_t nDeck, const std::string& path, const CAudioFileHeader* pHeader,
                                        const std::string& sourceLine, const std::string& sourceName,
                                        const std::string& errorCode, const std::string& errorStatus,
                                        const CTime& now)
{
    if (std::optional<NOW_PLAYING_ITEM> item = AiredItem(path, pHeader, sourceLine, sourceName, errorCode, errorStatus, now))
        WriteItem(nDeck, std::move(*item));
}

std::optional<NOW_PLAYING_ITEM> CNowPlayingWriter::AiredItem(const std::string& path, const CAudioFileHeader* pHeader,
                                                             const std::string& sourceLine, const std::string& sourceName,
                                                             const std::string& errorCode,
                                                             const std::string& errorStatus, const CTime& now)
{
    // A failed item is not on air: nothing anywhere.
    if (!errorCode.empty())
        return std::nullopt;
    NOW_PLAYING_ITEM item = MakeNowPlayingItem(now, path, pHeader, sourceLine, sourceName);
    item.bResumed = errorStatus == kNowPlayingResumedStatus;
    return item;
}

void CNowPlayingWriter::WriteItem(int32_t nDeck, NOW_PLAYING_ITEM item)
{
    NOW_PLAYING_WRITES writes = PlanItem(nDeck, std::move(item));
    // A failed or absent confirmation does not hold the outputs back; they use the result only for
    // a trace line.
    const bool bConfirmed = writes.confirmation && writes.confirmation();
    if (writes.outputs)
        writes.outputs(bConfirmed);
}

NOW_PLAYING_WRITES CNowPlayingWriter::PlanItem(int32_t nDeck, NOW_PLAYING_ITEM item)
{
    // Deck 0 borrows deck 1's settings when the flag is set; otherwise nothing is planned for it.
    if (nDeck == 0)
    {
        if (!m_services.bNonAutomationConfirmLog)
            return {};
        nDeck = 1;
    }
    NOW_PLAYING_DECK_SETTINGS deck;
    CONFIRMATION_LOG_SETTINGS confirm;
    // With the confirmation switched off the outputs are dropped too, not just the log line.
    if (!m_services.GetDeckSettings || !m_services.GetDeckSettings(nDeck, deck) || !m_services.pConfirmSettings ||
        !m_services.pConfirmSettings->GetConfirmationLogSettings(nDeck, confirm) || !confirm.bConfirm)
        return {};
    // Filled in before PlanConfirmation runs, so the log line is rendered from the same defaults
    // as the outputs.
    if (deck.nFormat == kEncoderSXM)
    {
        if (item.strArtist.empty())
            item.strArtist = deck.sxm.strDefaultArtist;
        if (item.strTitle.empty())
            item.strTitle = deck.sxm.strDefaultSongTitle;
        if (item.strAlbum.empty())
            item.strAlbum = deck.sxm.strDefaultAlbum;
    }
    NOW_PLAYING_WRITES writes;
    std::string logPath;
    writes.confirmation = PlanConfirmation(nDeck, confirm, item, logPath);
    const bool bOutputs = deck.bNowPlayingEnable && item.bHasHeader;
    // Comes after PlanConfirmation, which sets the logPath copied here. The function holds its own
    // copies, so it can run after this call has returned, but only once: running it moves the item
    // out.
    writes.outputs = [writer = *this, deck = std::move(deck), item = std::move(item), bOutputs,
                      logPath](bool bConfirmed) mutable {
        // An empty logPath means no line was planned, which is not a failure to report.
        if (!logPath.empty() && !bConfirmed && writer.m_services.Trace)
            writer.m_services.Trace("Confirmation log not written: " + logPath);
        if (bOutputs)
            writer.WriteOutputs(deck, std::move(item));
    };
    return writes;
}

std::function<bool()> CNowPlayingWriter::PlanConfirmation(int32_t nDeck, const CONFIRMATION_LOG_SETTINGS& settings,
                                                          const NOW_PLAYING_ITEM& item, std::string& logPath)
{
    std::string line = RenderConfirmationLine(settings, item);
    // Leaving here keeps logPath empty, which is how PlanItem's outputs tell "no log wanted" from
    // "log failed".
    if (line.empty() || !m_services.ConfirmationLogPath || !m_services.pConfirmLock)
        return {};
    logPath = m_services.ConfirmationLogPath(nDeck, settings, item.strSourceName, item.time);
    return [logPath, nFormat = settings.nFormat, line = std::move(line), day = item.time,
            station = settings.strStationNumber, pLock = m_services.pConfirmLock] {
        return AppendConfirmationLine(logPath, nFormat, line, day, station, *pLock);
    };
}

void CNowPlayingWriter::WriteOutputs(const NOW_PLAYING_DECK_SETTINGS& deck, NOW_PLAYING_ITEM item)
{
    const std::string cutName = NowPlayingCutName(item.strPath);
    // The encoder and the file show the category that passed the filter; the work files and the
    // web request carry the header's own (a web service tells an item without one by "S").
    NOW_PLAYING_ITEM filtered = item;
    // The check also puts the default category into the copy: an item without one shows the
    // default in the encoder lines and the file, but still goes empty to the web request.
    if (!PassesCategoryFilter(deck, filtered.strCategory))
        return;
    if (deck.nPort != 0 && m_services.SendEncoderLines)
        m_services.SendEncoderLines(deck, RenderEncoderLines(deck.nFormat, filtered, cutName, deck.sxm));
    // A failed work-file write also skips the web request and the file; the encoder lines have
    // been handed over by then.
    if (!deck.strOutputFolder.empty() &&
        !CDropFolderOutput::Write(deck.strOutputFolder, deck.strOutputFolderCommand, item, m_services.identity))
        return;
    if (deck.bUrlEnable && m_services.StartUrlRequest)
        m_services.StartUrlRequest(BuildNowPlayingUrl(deck, item, cutName));
    if (deck.bFileOutput)
        CNowPlayingFileOutput::Write(deck, filtered, cutName);
}
