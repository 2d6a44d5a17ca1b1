#pragma once

#include "automation/commands/CCommandDlg.h"
#include "automation/commands/CPlaylistCommand.h"

#include <string>

class CMyAsyncSocket;
struct DEVICE_COMMAND_SERVICES;

// IpTalk (type 66): sends a text, its date macros and escapes expanded, to an address and port
// over a TCP connection of the program's pool (kept open for later lines) or as one UDP
// datagram. A TCP send waits at most the pool's bound, and a failed one is retried twice on a
// fresh connection before the line gives up, notes it in the deck's log and moves on.
class CCommandIpTalk : public CPlaylistCommand
{
public:
    static constexpr int kType = 66;
    static constexpr uint16_t kTagAddress = 0;
    static constexpr uint16_t kTagPort = 1;
    static constexpr uint16_t kTagCommand = 2;
    static constexpr uint16_t kTagUdp = 3;
    static constexpr int kSendRetries = 2;
    static constexpr int kConnectRetries = 1000;

    explicit CCommandIpTalk(const DEVICE_COMMAND_SERVICES& device);

    int Process(int nLine) override;
    void Stop(int nLine) override;
    int Edit(int* pLine) override;
    int ReadOldRecord(std::span<const uint8_t> data, int& position) override;
    int WriteOldRecord(RecordBuffer& buffer, int& position) override;
    // A legacy record holds none of the line: a playlist holding one is saved in the tagged layout.
    bool FitsOldRecord() const override { return false; }
    int GetType() const override { return kType; }
    void GetName(std::string& text) const override { text = "IpTalk"; }
    void GetParameters(std::string& text, int nLine) override;
    int ReadTaggedRecord(std::span<const uint8_t> data, int& position, int nType, int end) override;
    int WriteTaggedRecord(RecordBuffer& buffer, int& position) override;

    std::string m_strCommand;
    std::string m_strAddress;
    int m_nPort;
    int m_bUseUdp;

private:
    int Finish(int nLine);

    const DEVICE_COMMAND_SERVICES& m_device;
    int m_nStep = 0;
    int m_nSendRetries = 0;
    int m_nConnectRetries = 0;
    bool m_bSendFailed = false;
    CMyAsyncSocket* m_pConnection = nullptr;
};

// Dialog 606 "IP Talk": address, port, UDP and the command; the Axia button fills in a routing
// command for a recording device of this computer.
class CCommandIpTalkDlg : public CCommandDlg
{
public:
    static constexpr int IDD = 606;
    static constexpr int IDC_ADDRESS = 2683;
    static constexpr int IDC_PORT = 1388;
    static constexpr int IDC_UDP = 4122;
    static constexpr int IDC_COMMAND = 2684;
    static constexpr int IDC_AXIA = 4092;
    static constexpr int kAxiaNodePort = 93;
    static constexpr const char* kMacrosText =
        "(DATE) = MM/DD/YYYY\n(date) = m/d/yy\n(M) = Month MM\n(m) = Month m\n(D) = Day DD\n(d) = Day d\n"
        "(Y) = Year YYYY\n(y) = Year YY\n(0x00) = Hex\n|x00 = Hex";

    CCommandIpTalkDlg(const DEVICE_COMMAND_SERVICES& device, std::string address, int nPort, bool bUseUdp,
                      std::string command);

    // Checks the address, the port and the command; false keeps the dialog open.
    bool OnOK() override;
    // The Axia button; true when the fields were filled.
    bool OnAssignAxia();

    std::string m_strAddress;
    std::string m_strPort;
    bool m_bUseUdp;
    std::string m_strCommand;
    // The port after OK.
    int m_nPort = 0;

private:
    const DEVICE_COMMAND_SERVICES& m_device;
};
