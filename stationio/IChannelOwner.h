#pragma once

#include "platform/CTime.h"

#include <cstdint>
#include <functional>
#include <string>

class CMyAsyncSocket;

// What the channel set and its unit drivers need of the window that owns them. Everything here
// may be called from a serial port's worker thread or a pulse timer's thread, so an owner queues
// messages and repaints for its own thread and never makes the caller wait for that thread.
class IChannelOwner
{
public:
    // The owner's messages, in the application's private range.
    static constexpr uint32_t WM_CHANNEL_INPUT_CHANGED = 0x803C;  // channel number, state
    static constexpr uint32_t WM_CHANNEL_OUTPUT_CHANGED = 0x803D; // channel number, state

    virtual ~IChannelOwner() = default;

    // Queues the message for the owner; returns at once.
    virtual void PostChannelMessage(uint32_t message, int nChannel, int nState) = 0;
    // A task-modal Yes/No question with No preselected; true for Yes.
    virtual bool AskYesNoDefaultNo(const std::string& text) = 0;
    // A task-modal message box.
    virtual void ShowMessage(const std::string& text) = 0;
    virtual void WriteTraceLog(const std::string& line) = 0;
    // The program's 64-bit millisecond tick and the time of day.
    virtual uint64_t GetTickCount64Ms() = 0;
    virtual CTime GetCurrentTime() = 0;
    // The channel display, when open, shows the records again (queued for its thread).
    virtual void RepaintChannelDisplay() = 0;
    // Runs the job on the owner's thread, later; the sockets live there.
    virtual void RunOnOwnerThread(std::function<void()> job) = 0;
    // The program's shared socket of that peer: a client connecting to it, or a listener on it.
    virtual CMyAsyncSocket* GetTcpConnection(const std::string& address, int nPort, bool bClient) = 0;
    // Closes and forgets the socket; the pointer becomes null.
    virtual void ReleaseTcpConnection(CMyAsyncSocket*& pSocket) = 0;
};
