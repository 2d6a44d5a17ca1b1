#pragma once

#include "platform/CFile.h"
#include "platform/CTime.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The dialogs of sending and of the history, as the store runs them; tests answer them.
struct CInstantMessageHooks
{
    std::function<void(const std::string& text)> MessageBox;
    // "Send Message User": the listed users with the preselection in, the choice out; true on OK.
    std::function<bool(const std::vector<std::string>& names, std::vector<bool>& selected)>
        ChooseRecipients;
    // "Send Message Text": true on OK, with the typed text.
    std::function<bool(std::string& text)> EnterText;
    // "Message History".
    std::function<void(const std::string& history)> ShowHistory;

    // The program's dialogs.
    static CInstantMessageHooks Default();
};

// Short one-line messages between the users that share the home folder. Each user has a
// message file in the message folder (see InstantMessageFile.h); a sender writes into the
// recipients' files, and each workstation polls its own user's file.
class CInstantMessage
{
public:
    static constexpr int kLockAttempts = 100;
    static constexpr int kLockRetryMs = 10;

    CInstantMessage();
    CInstantMessage(const CInstantMessage&) = delete;
    CInstantMessage& operator=(const CInstantMessage&) = delete;

    void SetMessageFolder(const std::string& folder) { m_strMessageFolder = folder; }
    // Closes the own file, takes the user, then creates (when missing) and opens the user's
    // message file while the folder is known and messaging is on.
    void SetUserName(const std::string& userName);
    // The user of this workstation: the logged-in person that much of the program asks for.
    std::string GetUserName() const { return m_strUserName; }
    // [InstantMessage] "InstantMessage": while off nothing is sent, polled or shown.
    void SetEnabled(bool bEnabled) { m_bEnabled = bEnabled; }
    bool IsOwnFileOpen() const { return m_bOwnFileOpen != 0; }
    const std::vector<std::string>& GetRecipients() const { return m_recipients; }

    // The newest message of the own file and its number; an empty text and -1 when there is
    // none to show.
    void GetLastMessage(std::string& text, int& number);
    // Runs the two send dialogs and writes the message to every chosen recipient.
    void Send();
    // Shows up to the last 20 messages of the own file, newest first.
    void ShowHistory();

    // Writes the typed text, with the sender and time, into each recipient's file. A recipient
    // whose file cannot be opened gets nothing.
    void WriteMessage(const std::vector<std::string>& recipients, const std::string& text);
    // The history text: messages from the newest backwards, each followed by CR LF.
    std::string BuildHistoryText();

    CInstantMessageHooks m_hooks;
    std::function<CTime()> m_now = [] { return CTime::GetCurrentTime(); };

private:
    void CloseOwnFile();
    bool ReadOwnCounter(uint32_t& counter);
    std::string ReadOwnSlot(uint32_t messageNumber);
    bool WriteToRecipient(const std::string& path, const std::string& slot);

    std::string m_strUserName;
    std::string m_strMessageFolder;
    std::vector<std::string> m_recipients;
    std::string m_strOwnFileName;
    CFile m_ownFile;
    int32_t m_bOwnFileOpen = 0;
    bool m_bEnabled = true;
};
