/*
 * Collects bytes from a port in m_buffer, cuts them into commands and starts a deck at the
 * matching label line. A poll reads and parses only while no command is pending, then tries to
 * carry out the pending one; later bytes wait in the buffer or the port. The pending deck and
 * label outlive the poll until that deck exists and is stopped.
 */
#include "shell/services/CRemoteControl.h"

#include "shell/app/IAutomationEngine.h"

#include <algorithm>
#include <cstdlib>
#include <strings.h>

namespace
{

bool IsTerminator(const REMOTE_CONTROL_SETTINGS& settings, char c)
{
    return c == '\r' || c == '\n' || c == settings.chDeckTerminator || c == settings.chLabelTerminator;
}

bool EqualsNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace

void CRemoteControl::Poll(const REMOTE_CONTROL_SETTINGS& settings, uint64_t now, const Reader& read,
                          IAutomationEngine* pEngine)
{
    if (!settings.bEnable)
        return;
    if (!m_bPending)
    {
        Receive(settings, now, read);
        TakeCommand(settings);
    }
    if (m_bPending)
        Carry(settings, pEngine);
}

void CRemoteControl::DropLeadingTerminators(const REMOTE_CONTROL_SETTINGS& settings)
{
    size_t n = 0;
    while (n < m_buffer.size() && IsTerminator(settings, m_buffer[n]))
        ++n;
    m_buffer.erase(0, n);
}

void CRemoteControl::Receive(const REMOTE_CONTROL_SETTINGS& settings, uint64_t now, const Reader& read)
{
    DropLeadingTerminators(settings);
    // The age counts from the read that first filled the empty buffer, not from the latest byte. A
    // negative timeout counts as 0.
    if (!m_buffer.empty() && now - m_nFirstByteTime > static_cast<uint64_t>(std::max<int64_t>(0, settings.nClearBufferTimeoutMs)))
    {
        // With the setting on, a stale "AB" becomes "AB#" and is taken as a command; otherwise it
        // is thrown away.
        if (settings.bTimeOutEqualsCommandTerminator)
            m_buffer += settings.chLabelTerminator;
        else
            m_buffer.clear();
    }
    const size_t capacity = static_cast<size_t>(std::max(1, settings.nMaxBufferSize));
    if (m_buffer.size() >= capacity || !read)
        return;
    std::string block(capacity - m_buffer.size(), '\0');
    // The count is held to the block size, so a reader that reports more cannot make the append
    // run past the block.
    const size_t got = std::min(block.size(), read(reinterpret_cast<uint8_t*>(block.data()), block.size()));
    if (m_buffer.empty() && got > 0)
        m_nFirstByteTime = now;
    m_buffer.append(block.data(), got);
}

// "1*2*ABC#": a deck number followed by another is a false start; only the last one counts.
void CRemoteControl::DropRepeatedDeckNumbers(const REMOTE_CONTROL_SETTINGS& settings)
{
    for (;;)
    {
        // Without a label terminator the search covers the whole buffer. For "1*2*ABC#" end is 7,
        // first 1 and second 3, so "1*" goes; the next round finds no second one in "2*ABC#" and
        // stops.
        const size_t end = std::min(m_buffer.find(settings.chLabelTerminator), m_buffer.size());
        const size_t first = m_buffer.find(settings.chDeckTerminator);
        if (first >= end)
            return;
        const size_t second = m_buffer.find(settings.chDeckTerminator, first + 1);
        if (second >= end)
            return;
        m_buffer.erase(0, first + 1);
    }
}

bool CRemoteControl::TakeCommand(const REMOTE_CONTROL_SETTINGS& settings)
{
    // A line ending that arrived first, or alone after a command, is no empty command.
    DropLeadingTerminators(settings);
    if (m_buffer.empty())
        return false;
    DropRepeatedDeckNumbers(settings);
    // Text that is long enough, or whose first character does not open a multi-character command,
    // is ended here without waiting for the line. A terminator already in the text still wins, as
    // the search below takes the first.
    if (m_buffer.size() >= static_cast<size_t>(std::max(0, settings.nMaxCharactersInCommand)) ||
        (settings.bAllowSingleCharacterCommands && m_buffer[0] != settings.chMultiCharCommandStart))
        m_buffer += settings.chLabelTerminator;

    const char ends[] = {settings.chLabelTerminator, '\n', '\r'};
    const size_t end = m_buffer.find_first_of(std::string(ends, sizeof ends));
    if (end == std::string::npos)
        return false;
    const std::string command = m_buffer.substr(0, end);
    const size_t deckEnd = command.rfind(settings.chDeckTerminator);

    m_nPendingDeck = settings.nDefaultDeck - 1;
    // Only a separator after one or two characters can follow a deck number. "12*NEWS#" gives
    // deckEnd 2, deck index 11 and label "NEWS"; "99*NEWS#" is above kDecks and keeps the default
    // deck.
    if (deckEnd == 1 || deckEnd == 2)
    {
        const int nDeck = std::atoi(command.c_str());
        if (nDeck >= 1 && nDeck <= kDecks)
            m_nPendingDeck = nDeck - 1;
    }
    const size_t labelStart = deckEnd == std::string::npos ? 0 : deckEnd + 1;
    // A label longer than its field is cut to it.
    m_strPendingLabel = command.substr(labelStart, kMaxLabel);
    m_bPending = true;
    m_buffer.erase(0, end + 1);
    DropLeadingTerminators(settings);
    return true;
}

int CRemoteControl::FindLabelLine(IAutomationEngine& engine, int nDeck, const std::string& label)
{
    static const std::string kPrefix = "Command=";
    std::string text;
    for (int line = 0; line < kPlaylistLines; ++line)
    {
        if (!engine.GetLabelText(nDeck, line, text) || text.size() < kPrefix.size())
            continue;
        if (EqualsNoCase(text.substr(0, kPrefix.size()), kPrefix) && EqualsNoCase(text.substr(kPrefix.size()), label))
            return line;
    }
    return -1;
}

void CRemoteControl::Carry(const REMOTE_CONTROL_SETTINGS& settings, IAutomationEngine* pEngine)
{
    // The command waits for its deck to exist and to stop.
    if (!pEngine || !pEngine->HasDeck(m_nPendingDeck) || pEngine->IsDeckRunning(m_nPendingDeck))
        return;
    // The fallback label is looked up the same way, so by default it needs a line "Command=No
    // Match".
    int line = FindLabelLine(*pEngine, m_nPendingDeck, m_strPendingLabel);
    if (line < 0)
        line = FindLabelLine(*pEngine, m_nPendingDeck, settings.strNoMatchLabel);
    if (line >= 0)
        pEngine->StartDeckAtLine(m_nPendingDeck, line);
    // Cleared even when neither label was found, or an unknown label would block the reading of
    // further commands.
    m_bPending = false;
}
