/*
 * Hands a run order to a deck that is armed for segue or due to stop after the line. Process
 * copies the line's settings into the playlist's segue fields and then passes on; the counting and
 * the watch for a label are left to the playlist. The settings start from the last confirmed ones
 * and travel in the tagged record.
 */
#include "automation/commands/CCommandSegue.h"

#include "automation/AutomationServices.h"
#include "automation/commands/CCommandSegueDlg.h"
#include "automation/playlist/CPlaylist.h"
#include "automation/commands/CommandTypes.h"

#include <fmt/printf.h>

CCommandSegue::SETTINGS CCommandSegue::s_defaults;

CCommandSegue::CCommandSegue() : m_settings(s_defaults) {}

int CCommandSegue::Process(int nLine)
{
    LogStart(nLine);
    if (m_pPlaylist && (m_pPlaylist->m_bSegueArmed || m_pPlaylist->m_bStopAfterLine))
    {
        CPlaylist& playlist = *m_pPlaylist;
        // A line count of 5 goes to the deck as 6, and 0, which sets no limit, as 1. With bRunNext
        // off the deck keeps the count it had.
        if (m_settings.bRunNext)
            playlist.m_nSegueCount = m_settings.nLineCount + 1;
        playlist.m_bSegueUntilLabel = m_settings.bUntilLabel;
        playlist.m_bSegueArmOnExpiry = m_settings.bManualWhenDone;
        // With neither way of running chosen, the pending stop stays in force and the deck still
        // halts.
        if (m_settings.bRunNext || m_settings.bUntilLabel)
            playlist.m_bStopAfterLine = 0;
    }
    m_bDone = 1;
    Advance();
    return 1;
}

int CCommandSegue::Edit(int*)
{
    const AUTOMATION_SERVICES& services = Services();
    CCommandSegueDlg dialog(m_settings);
    // The dialog edits a copy, so a cancelled editor, or a program without one, leaves both the
    // line and the defaults untouched.
    if (!services.RunEditor || !services.RunEditor(dialog))
        return 0;
    m_settings = dialog.m_settings;
    s_defaults = m_settings;
    return 1;
}

int CCommandSegue::GetType() const
{
    return kTypeSegue;
}

void CCommandSegue::GetName(std::string& text) const
{
    text = "Segue";
}

void CCommandSegue::GetParameters(std::string& text, int)
{
    // Stays empty when neither way of running is chosen.
    text.clear();
    if (m_settings.bRunNext)
        text += fmt::sprintf("Run Next %d Lines", m_settings.nLineCount);
    if (m_settings.bRunNext && m_settings.bUntilLabel)
        text += " OR";
    if (m_settings.bUntilLabel)
        text += "Until Next label Command";
}

int CCommandSegue::ReadTaggedRecord(std::span<const uint8_t> data, int& position, int, int end)
{
    m_settings.nLineCount = 0;
    m_settings.bUntilLabel = false;
    ClearUnknownItems();
    ReadTaggedItems(data, position, end, [this](uint16_t tag, std::span<const uint8_t> field, int& at) {
        switch (tag)
        {
        case kTagRunNext:
            m_settings.bRunNext = ReadBufferWord(field, at) != 0;
            return true;
        case kTagLineCount:
            m_settings.nLineCount = ReadBufferInt(field, at);
            return true;
        case kTagUntilLabel:
            m_settings.bUntilLabel = ReadBufferWord(field, at) != 0;
            return true;
        case kTagManualWhenDone:
            m_settings.bManualWhenDone = ReadBufferWord(field, at) != 0;
            return true;
        default:
            // False tells ReadTaggedItems that the tag is not one of this class's.
            return false;
        }
    });
    return 1;
}

int CCommandSegue::WriteTaggedRecord(RecordBuffer& buffer, int& position)
{
    // EndTaggedRecord needs the value returned here, so the items must be written between the two
    // calls.
    const int nHead = BeginTaggedRecord(buffer, position);
    PutTaggedBool(buffer, position, kTagRunNext, m_settings.bRunNext);
    PutTaggedInt(buffer, position, kTagLineCount, m_settings.nLineCount);
    PutTaggedBool(buffer, position, kTagUntilLabel, m_settings.bUntilLabel);
    PutTaggedBool(buffer, position, kTagManualWhenDone, m_settings.bManualWhenDone);
    EndTaggedRecord(buffer, position, nHead);
    return 1;
}
