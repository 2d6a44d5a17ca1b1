#pragma once

#include "ProgramFixture.h"

#include "shell/frame/CMainFrame.h"
#include "shell/frame/StationChannels.h"
#include "stationio/CChannel.h"

#include <fmt/printf.h>

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <stdlib.h>
#include <string>
#include <thread>
#include <unistd.h>

// The program with a device on one of the station's serial ports, played by the test through a
// pseudo-terminal: a remote control, or the closure unit of PIP 1 whose inputs the windows obey.
class ClosureUnitFixture : public ProgramFixture
{
protected:
    ~ClosureUnitFixture() override
    {
        if (m_nPty >= 0)
            ::close(m_nPty);
    }

    // COM n of the station is a pseudo-terminal: the program opens one end, the test writes what
    // the device on the port sends into the other. False when none could be had.
    bool PtyAsComPort(int nCom)
    {
        m_nPty = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (m_nPty < 0 || ::grantpt(m_nPty) != 0 || ::unlockpt(m_nPty) != 0)
            return false;
        std::ofstream(Home("System/System.ini"), std::ios::binary | std::ios::app)
            << "[COM Port Map]\r\nCOM" << nCom << "=" << ::ptsname(m_nPty) << "\r\n";
        return true;
    }
    // The closure unit of PIP 1 on COM 1, before Start.
    bool ClosureUnitOnCom1()
    {
        if (!PtyAsComPort(1))
            return false;
        PutUserSetting("PIP1", "Port", "1");
        PutUserSetting("PIP1", "Manufacturer", "BroadcastTools");
        return true;
    }
    bool WriteToPort(const std::string& bytes) const
    {
        return ::write(m_nPty, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }
    // Input n (from 1) of the closure unit on the pseudo-terminal closed or opened: the unit's
    // worker reads it on its own, and the program's time stands until the station's channel set
    // has it; then the windows take it.
    ::testing::AssertionResult SetUnitInput(int nInput, bool bClosed)
    {
        if (!WriteToPort(fmt::sprintf("S0P,%d,%d\r\n", nInput, bClosed ? 1 : 0)))
            return ::testing::AssertionFailure() << "the unit's port took no bytes";
        const CChannel& channels = Frame().GetStationChannels()->Channels();
        // A bound for a worker that never reads, not a time.
        for (int n = 0; n < 2000 && (channels.GetChannelRecord(kUnitFirstInput + nInput - 1).bState != 0) != bClosed; ++n)
        {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if ((channels.GetChannelRecord(kUnitFirstInput + nInput - 1).bState != 0) != bClosed)
            return ::testing::AssertionFailure() << "the channel set never had input " << nInput;
        Advance(200);
        return ::testing::AssertionSuccess();
    }
    // Input n (from 1) of the unit closed and opened again.
    ::testing::AssertionResult CloseUnitInput(int nInput)
    {
        const ::testing::AssertionResult closed = SetUnitInput(nInput, true);
        return closed ? SetUnitInput(nInput, false) : closed;
    }

    // The station's first input on the closure unit of PIP 1.
    static constexpr int kUnitFirstInput = 64;

private:
    int m_nPty = -1;
};
