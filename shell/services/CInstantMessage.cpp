/*
 * Exchanges short messages through one file per user, whose first four bytes hold a counter that
 * selects the slot for the next message. Sending asks for recipients and text, builds one
 * scrambled slot and writes it into each recipient's file under a lock on the counter. Reading
 * uses the user's own file, held open since SetUserName, and walks back from the counter. The
 * folder and the enabled state must therefore be set before SetUserName, because setting them
 * later does not open the file.
 */
#include "shell/services/CInstantMessage.h"

#include "shell/services/InstantMessageFile.h"
#include "shell/services/Scramble.h"
#include "core/files/CFTPFile.h"
#include "platform/FileShare.h"

#include <chrono>
#include <thread>

namespace
{

uint32_t DecodeCounter(const unsigned char* bytes)
{
    // Least significant byte first: 2, 1, 0, 0 gives 258. The last byte is widened to unsigned
    // before the shift, as a value of 128 or more would otherwise reach the sign bit of an int.
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void EncodeCounter(uint32_t counter, unsigned char* bytes)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(counter >> (8 * i));
}

// Other senders hold the counter only for a few writes; waiting a moment always suffices.
bool LockCounter(CFile& file)
{
    // Blocks the calling thread between tries, for about one second in all (100 tries, 10 ms
    // apart), before giving up.
    for (int attempt = 0; attempt < CInstantMessage::kLockAttempts; ++attempt)
    {
        if (LockFileRegion(file.m_hFile, 0, 4) == 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(CInstantMessage::kLockRetryMs));
    }
    return false;
}

} // namespace

CInstantMessage::CInstantMessage() : m_hooks(CInstantMessageHooks::Default()) {}

void CInstantMessage::CloseOwnFile()
{
    m_ownFile.Abort();
    m_bOwnFileOpen = 0;
}

void CInstantMessage::SetUserName(const std::string& userName)
{
    CloseOwnFile();
    m_strUserName = userName;
    m_strOwnFileName = m_strMessageFolder + userName + ".MSG";
    if (m_strUserName.empty() || m_strMessageFolder.empty() || !m_bEnabled)
        return;
    CFile creator;
    if (!CFTPFile().FileExists(m_strOwnFileName) &&
        creator.Open(m_strOwnFileName,
                     CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::shareDenyNone))
    {
        try
        {
            // Another workstation may have made it in the meantime: never cut a file in use.
            if (creator.GetLength() == 0)
            {
                // A header of zeros makes the counter read as 0, which the readers take as no
                // messages yet.
                const std::string zeros(kMessageHeaderSize, '\0');
                creator.Write(zeros.data(), kMessageHeaderSize);
            }
        }
        catch (const CFileException&)
        {
        }
        creator.Close();
    }
    // Opened without denying others, since senders write into this file while it stays open here.
    m_bOwnFileOpen = m_ownFile.Open(m_strOwnFileName, CFile::modeRead | CFile::shareDenyNone) ? 1 : 0;
}

bool CInstantMessage::ReadOwnCounter(uint32_t& counter)
{
    unsigned char bytes[4] = {};
    try
    {
        m_ownFile.Seek(0, CFile::begin);
        // A short read counts as failure and leaves the caller's counter untouched.
        if (m_ownFile.Read(bytes, sizeof bytes) != sizeof bytes)
            return false;
    }
    catch (const CFileException&)
    {
        return false;
    }
    counter = DecodeCounter(bytes);
    return true;
}

std::string CInstantMessage::ReadOwnSlot(uint32_t messageNumber)
{
    // Starts zeroed, so a slot cut short by the end of the file still ends in a terminator.
    char slot[kMessageSlotSize] = {};
    try
    {
        m_ownFile.Seek(static_cast<int64_t>(MessageSlotOffset(messageNumber)), CFile::begin);
        m_ownFile.Read(slot, kMessageSlotSize);
    }
    catch (const CFileException&)
    {
        return {};
    }
    // The slot is used as a C string next, so an end is forced whatever the file holds.
    // ScrambleText also made the stored form, so the same call turns it back.
    slot[kMessageMaxText] = '\0';
    return ScrambleText(slot);
}

void CInstantMessage::GetLastMessage(std::string& text, int& number)
{
    text.clear();
    number = -1;
    uint32_t counter = 0;
    // Counter 0 must stop here, because counter - 1 would wrap around in unsigned arithmetic.
    if (!m_bOwnFileOpen || !m_bEnabled || !ReadOwnCounter(counter) || counter == 0)
        return;
    // The counter names the next message to be written, so the newest is one below it: 5 means
    // message 4.
    number = static_cast<int>(counter - 1);
    text = ReadOwnSlot(counter - 1);
}

void CInstantMessage::Send()
{
    if (!m_bEnabled)
    {
        // Turning messaging back on does not reopen the file; that takes another SetUserName.
        CloseOwnFile();
        return;
    }
    const std::vector<std::string> names = ListMessageUsers(m_strMessageFolder);
    if (names.empty())
    {
        m_hooks.MessageBox("There are no users");
        return;
    }
    std::vector<bool> selected = PreselectRecipients(names, m_recipients);
    if (!m_hooks.ChooseRecipients(names, selected))
        return;
    // The choice is stored before the text is asked for, so cancelling the text still preselects
    // the same users next time.
    m_recipients.clear();
    for (size_t i = 0; i < names.size() && i < selected.size(); ++i)
        if (selected[i])
            m_recipients.push_back(names[i]);
    std::string text;
    if (!m_hooks.EnterText(text) || m_recipients.empty())
        return;
    WriteMessage(m_recipients, text);
}

void CInstantMessage::WriteMessage(const std::vector<std::string>& recipients, const std::string& text)
{
    std::string slot = ScrambleText(BuildStoredMessage(text, m_strUserName, m_now()));
    // Padding to the full slot overwrites all of a longer, older message in the same place.
    slot.resize(kMessageSlotSize, '\0');
    for (const std::string& recipient : recipients)
        WriteToRecipient(m_strMessageFolder + recipient + ".MSG", slot);
}

bool CInstantMessage::WriteToRecipient(const std::string& path, const std::string& slot)
{
    CFile file;
    if (!file.Open(path, CFile::modeReadWrite | CFile::shareDenyNone))
        return false;
    // The counter is read, advanced and written under a lock, so two senders never take the same
    // slot. The slot is written before the counter, so a poll never shows an old slot as new.
    if (!LockCounter(file))
        return false;
    bool bWritten = false;
    try
    {
        unsigned char bytes[4] = {};
        file.Seek(0, CFile::begin);
        // A file too short to hold a counter is treated as having none, and its first message is
        // number 0.
        const uint32_t counter = file.Read(bytes, sizeof bytes) == sizeof bytes ? DecodeCounter(bytes) : 0;
        file.Seek(static_cast<int64_t>(MessageSlotOffset(counter)), CFile::begin);
        file.Write(slot.data(), static_cast<unsigned>(slot.size()));
        EncodeCounter(NextMessageCounter(counter), bytes);
        file.Seek(0, CFile::begin);
        file.Write(bytes, sizeof bytes);
        bWritten = true;
    }
    catch (const CFileException&)
    {
    }
    // Reached after a failed write as well, because the exception is caught above; otherwise other
    // senders could be kept waiting for the counter.
    UnlockFileRegion(file.m_hFile, 0, 4);
    file.Abort();
    return bWritten;
}

std::string CInstantMessage::BuildHistoryText()
{
    std::string history;
    uint32_t counter = 0;
    if (!m_bOwnFileOpen || !m_bEnabled || !ReadOwnCounter(counter))
        return history;
    // Stops at the slot count or at message 0, whichever comes first: counter 3 lists messages 2,
    // 1 and 0. The second test also keeps the subtraction from wrapping.
    for (uint32_t shown = 0; shown < kMessageSlots && shown < counter; ++shown)
        history += ReadOwnSlot(counter - 1 - shown) + "\r\n";
    return history;
}

void CInstantMessage::ShowHistory()
{
    const std::string history = BuildHistoryText();
    if (!history.empty())
        m_hooks.ShowHistory(history);
}
