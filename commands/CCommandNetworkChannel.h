#pragma once

#include "commands/CChannelCommand.h"

// Turn Network On (type 14) and Turn Network Off (type 15): set a chosen network output Hi or
// Lo. They run on their stored index; the code is the key by which a loaded line finds it again.
class CCommandNetworkChannel : public CChannelCommand
{
public:
    CCommandNetworkChannel(const CHANNEL_COMMAND_SERVICES& channels, std::string code);
    ~CCommandNetworkChannel() override;

    int Process(int nLine) override;
    int Edit(int* pLine) override;
    int ReadOldRecord(std::span<const uint8_t> data, int& position) override;
    int WriteOldRecord(RecordBuffer& buffer, int& position) override;
    void GetParameters(std::string& text, int nLine) override;
    int ReadTaggedRecord(std::span<const uint8_t> data, int& position, int nType, int end) override;
    int WriteTaggedRecord(RecordBuffer& buffer, int& position) override;

    // -1 when the loaded code matched no output (or there was no channel set to look it up in).
    int m_nChannelIndex = 0;
    int m_nReservedState = 0;
    std::string m_strChannelCode;
    RESERVED_FIELDS m_reserved;

protected:
    virtual bool StateSet() const = 0;
    virtual std::string& LastCode() const = 0;
};

class CCommandNetworkOn : public CCommandNetworkChannel
{
public:
    static constexpr int kType = 14;
    explicit CCommandNetworkOn(const CHANNEL_COMMAND_SERVICES& channels) : CCommandNetworkChannel(channels, s_strLastCode) {}
    int GetType() const override { return kType; }
    void GetName(std::string& text) const override { text = "Turn Network On"; }
    static std::string s_strLastCode;

protected:
    bool StateSet() const override { return true; }
    std::string& LastCode() const override { return s_strLastCode; }
};

class CCommandNetworkOff : public CCommandNetworkChannel
{
public:
    static constexpr int kType = 15;
    explicit CCommandNetworkOff(const CHANNEL_COMMAND_SERVICES& channels) : CCommandNetworkChannel(channels, s_strLastCode) {}
    int GetType() const override { return kType; }
    void GetName(std::string& text) const override { text = "Turn Network Off"; }
    static std::string s_strLastCode;

protected:
    bool StateSet() const override { return false; }
    std::string& LastCode() const override { return s_strLastCode; }
};
