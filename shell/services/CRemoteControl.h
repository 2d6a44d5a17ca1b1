#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class IAutomationEngine;

// [Remote Control] as start-up read it.
struct REMOTE_CONTROL_SETTINGS
{
    bool bEnable = false;
    char chDeckTerminator = '*';
    char chLabelTerminator = '#';
    std::string strNoMatchLabel = "No Match";
    int64_t nClearBufferTimeoutMs = 10000;
    int32_t nMaxBufferSize = 10;
    int32_t nDefaultDeck = 1; // 1 to 8
    bool bTimeOutEqualsCommandTerminator = false;
    bool bAllowSingleCharacterCommands = false;
    char chMultiCharCommandStart = '~';
    int32_t nMaxCharactersInCommand = 99;
};

// Commands "DECK*LABEL#" arriving on a serial line start an automation deck at the Label line
// "Command=LABEL". The main frame's timer polls it with the time and a reader of the port.
class CRemoteControl
{
public:
    static constexpr size_t kMaxLabel = 99; // the label field holds 100 characters with its NUL
    static constexpr int kDecks = 50;
    static constexpr int kPlaylistLines = 2400;
    static constexpr int kLabelType = 20;

    // Takes up to the capacity of bytes from the port; gives their count.
    using Reader = std::function<size_t(uint8_t* buffer, size_t capacity)>;

    void Poll(const REMOTE_CONTROL_SETTINGS& settings, uint64_t now, const Reader& read, IAutomationEngine* pEngine);

    bool IsPending() const { return m_bPending; }
    int PendingDeck() const { return m_nPendingDeck; }
    const std::string& PendingLabel() const { return m_strPendingLabel; }
    const std::string& Buffer() const { return m_buffer; }

private:
    void Receive(const REMOTE_CONTROL_SETTINGS& settings, uint64_t now, const Reader& read);
    void DropLeadingTerminators(const REMOTE_CONTROL_SETTINGS& settings);
    void DropRepeatedDeckNumbers(const REMOTE_CONTROL_SETTINGS& settings);
    bool TakeCommand(const REMOTE_CONTROL_SETTINGS& settings);
    void Carry(const REMOTE_CONTROL_SETTINGS& settings, IAutomationEngine* pEngine);
    static int FindLabelLine(IAutomationEngine& engine, int nDeck, const std::string& label);

    std::string m_buffer;
    uint64_t m_nFirstByteTime = 0;
    bool m_bPending = false;
    int m_nPendingDeck = 0;
    std::string m_strPendingLabel;
};
