/*
 * Queues crosspoint messages for an audio router, sends them one at a time in framed packets and
 * moves on as answers arrive. Connect builds the frames and Enqueue sends at once only when
 * nothing else was waiting. After that the queue is driven by ParseReplies, run from the port's
 * callback, and by OnTimer, through CompleteHead, Resend and SendNext. The queue, the sent tick
 * and the resend count change under queueLock, which is released before a port write. LoadSettings
 * has to run first, as it opens the port and installs the callback.
 */
#include "stationio/CSerialRouter.h"

#include "core/settings/CIniCache.h"
#include "core/TextEncodings.h"
#include "core/TickCount.h"
#include "platform/CTime.h"
#include "platform/PathMap.h"

#include <fmt/printf.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace
{

constexpr const char* kLineInstructions = "To specify hex characters, use '(0Xxx)', as in (0X0D).";


} // namespace

CSerialRouter::CSerialRouter(CIniCache& store, TickSource tick) : m_store(store), m_tick(std::move(tick))
{
    m_routers.push_back(std::make_unique<tagRouterInfo>());
}

CSerialRouter::~CSerialRouter()
{
    for (auto& router : m_routers)
        if (router->pPort->IsOpen())
            router->pPort->Close();
}

uint64_t CSerialRouter::Now() const
{
    return m_tick ? m_tick() : GetTickCount64Ms();
}

void CSerialRouter::SetDevicePathMap(const CComPort::DevicePathMap& map)
{
    for (auto& router : m_routers)
        router->pPort->SetDevicePathMap(map);
}

// Only the exact six-character form with a capital X and two hex digits is converted, so
// "(0X10)(0X02)" gives the two bytes 10 02, while "(0x10)" is copied as six plain characters.
std::string CSerialRouter::ParseLineCharacters(const std::string& text)
{
    std::string bytes;
    for (size_t at = 0; at < text.size() && bytes.size() < kMaxLineBytes;)
    {
        if (text.size() - at >= 6 && text[at] == '(' && text[at + 1] == '0' && text[at + 2] == 'X' &&
            HexDigitValue(text[at + 3]) >= 0 && HexDigitValue(text[at + 4]) >= 0 && text[at + 5] == ')')
        {
            bytes += static_cast<char>(HexPairToByte(std::string_view(text).substr(at + 3, 2)));
            at += 6;
        }
        else
            bytes += text[at++];
    }
    return bytes;
}

void CSerialRouter::LoadSettings(const std::string& iniFile)
{
    tagRouterInfo& router = GetRouter(0);
    const std::string section = fmt::sprintf("Router %d", 1);
    const auto text = [&](const char* key, const std::string& defaultText) {
        return m_store.GetStringFromFile(section, key, defaultText, iniFile, true);
    };
    router.nComPort = std::atoi(text("Port", "0").c_str());
    if (router.nComPort != 0)
    {
        // A value out of range falls back to the default, not to the nearest bound, and the
        // default is written back to the file: a Parity of 7 becomes 0 in both places.
        const auto ranged = [&](const char* key, int nDefault, int nLow, int nHigh) {
            int value = m_store.GetIntFromFile(section, key, nDefault, iniFile, true);
            if (value < nLow || value > nHigh)
            {
                value = nDefault;
                m_store.PutIntFromFile(section, key, value, iniFile);
            }
            return value;
        };
        router.nBaud = m_store.GetIntFromFile(section, "Baud Rate", 9600, iniFile, true);
        // The result is dropped: the read is made so that a missing key is written with this help
        // text as its value.
        text("Parity Values Comment", " 0=None, 1=Odd, 2=Even, 3=Mark, 4=Space");
        router.nParity = ranged("Parity", 0, 0, 4);
        text("Stop Bits Values Comment", " 0=1, 1=1.5, 2=2");
        router.nStopBits = ranged("Stop Bits", 0, 0, 2);
        text("Data Bits Values Comment", " 7=7, 8=8");
        router.nDataBits = ranged("Data Bits", 8, 7, 8);
        text("Line Start Character - Instructions", kLineInstructions);
        // The defaults for start and end are the same DLE STX and DLE ETX that BuildFrame puts
        // around outgoing messages. These settings affect only how replies are cut up.
        router.lineStart = ParseLineCharacters(text("Line Start Characters", "(0X10)(0X02)"));
        text("Line End Characters - Instructions", kLineInstructions);
        router.lineEnd = ParseLineCharacters(text("Line End Characters", "(0X10)(0X03)"));
        text("Delay Between Commands Values Comment",
             "This is the delay after receiving something from the router, before we send the router another command.");
        text("Delay Between Commands Values Comment2", "Range = 0 - 10000 MS");
        router.nDelayBetweenCommandsMs = ranged("Delay Between Commands", 0, 0, 10000);
        text("Router Data Filename - Comment",
             "This is a debug file that will have all data to/from the router with comments. NULL=No file.");
        router.strDataFile = text("Router Data Filename", "");
        text("Command TimeOut In MS Comment",
             "This is the timeout for while we are waiting for the router to respond, before we resend the command.");
        text("Command TimeOut In MS Comment2", "Range = 0 - 100000");
        router.nCommandTimeoutMs = ranged("Command TimeOut In MS", 1000, 0, 100000);
        router.bAckInvalid = m_store.GetIntFromFile(section, "ACK Invalid Strings", 0, iniFile, true) != 0;

        const std::string inputs = fmt::sprintf("Router %d Input Names", 1);
        router.nInputs = m_store.GetIntFromFile(inputs, "Number Of Inputs", 128, iniFile, true);
        // Keys count from 001 while Connect counts from 0, so the first name loaded, "001",
        // belongs to input 0.
        for (int n = 1; n <= router.nInputs; ++n)
            router.inputNames.push_back(m_store.GetStringFromFile(inputs, fmt::sprintf("%03d", n),
                                                                  fmt::sprintf("%03d Input  %03d", n, n), iniFile, true));
        const std::string outputs = fmt::sprintf("Router %d Output Names", 1);
        router.nOutputs = m_store.GetIntFromFile(outputs, "Number Of Outputs", 128, iniFile, true);
        for (int n = 1; n <= router.nOutputs; ++n)
            router.outputNames.push_back(m_store.GetStringFromFile(
                outputs, fmt::sprintf("%03d", n), fmt::sprintf("%03d Output %03d", n, n), iniFile, true));

        if (router.nComPort >= 1 && router.nComPort <= 98)
        {
            // A port that fails to open leaves nComPort at 0, the value that stands for no router.
            if (router.pPort->Open(router.nComPort, router.nBaud, router.nParity, router.nStopBits, router.nDataBits) != 0)
                router.nComPort = 0;
            else
            {
                router.pPort->Start();
                router.pPort->SetDataCallback([this](CComPort&, void*) { ParseReplies(0); }, nullptr);
            }
        }
    }
    std::lock_guard lock(router.queueLock);
    router.nSentTick = 0;
    router.nResends = 0;
    router.receive.clear();
}

// Adding 1 for each byte brings the message length into the sum, so the count byte is covered too.
// For 02 00 00 05 03 the bytes add up to 10 and the length adds 5; 256 - 15 gives F1. A sum that
// is a multiple of 256 gives 0 through the cast.
uint8_t CSerialRouter::ComputeChecksum(const std::vector<uint8_t>& data)
{
    unsigned sum = 0;
    for (uint8_t byte : data)
        sum += byte + 1u;
    return static_cast<uint8_t>(256u - sum % 256u);
}

// Count and checksum are taken from the message before its DLE bytes are doubled. The message 02
// 00 00 10 03 goes out as 10 02, 02 00 00 10 10 03, 05 E6, 10 03: the count stays 5 although six
// bytes were sent for it.
std::vector<uint8_t> CSerialRouter::BuildFrame(const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> frame{DLE, STX};
    for (uint8_t byte : data)
    {
        frame.push_back(byte);
        if (byte == DLE)
            frame.push_back(DLE);
    }
    frame.push_back(static_cast<uint8_t>(data.size()));
    frame.push_back(ComputeChecksum(data));
    frame.push_back(DLE);
    frame.push_back(ETX);
    return frame;
}

// One call queues four frames, one for each level from 0 to 3. The output comes before the input
// in the message, and each is sent as one byte, so both must lie within 0 to 255. An unknown
// router number is ignored.
void CSerialRouter::Connect(int nRouter, int nInput, int nOutput)
{
    if (nRouter < 0 || nRouter >= static_cast<int>(m_routers.size()))
        return;
    for (int nLevel = 0; nLevel < kLevels; ++nLevel)
        Enqueue(nRouter, BuildFrame({0x02, static_cast<uint8_t>(nLevel), 0x00, static_cast<uint8_t>(nOutput),
                                     static_cast<uint8_t>(nInput)}));
}

void CSerialRouter::Enqueue(int nRouter, const std::vector<uint8_t>& frame)
{
    tagRouterInfo& router = GetRouter(nRouter);
    bool bOnly = false;
    {
        std::lock_guard lock(router.queueLock);
        auto message = std::make_unique<tagOutGoingMessage>();
        message->bytes = frame;
        message->nCompletion = 1;
        router.queue.push_back(std::move(message));
        // A length of 1 means that no earlier message is there whose answer would trigger the next
        // send, so this one must be started here. Of the four frames Connect queues on an idle
        // router, the first goes out at once and the other three wait.
        bOnly = router.queue.size() == 1;
    }
    if (bOnly)
        SendNext(nRouter);
}

// The head stays in the queue after it is sent, so that Resend can send it again; CompleteHead or
// the last Resend removes it. Returns 0 when the queue is empty, otherwise the result of the port
// write.
int CSerialRouter::SendNext(int nRouter)
{
    tagRouterInfo& router = GetRouter(nRouter);
    std::vector<uint8_t> bytes;
    {
        std::lock_guard lock(router.queueLock);
        if (router.queue.empty())
            return 0;
        // Stamped before the write: a quick reply on the port's thread clears the tick, and
        // stamping it afterwards would start the time-out again for a message already answered.
        router.nSentTick = Now();
        router.nResends = 0;
        // Copied so that the write can run without the lock, even if the head is removed
        // meanwhile.
        bytes = router.queue.front()->bytes;
    }
    return SendFrame(nRouter, bytes);
}

// Sends the head again, or gives it up when it has already been resent four times. The count is 0
// after the first send, and the resends raise it to 1, 2, 3 and 4; the next call finds 4, drops
// the message and sends the one behind it.
void CSerialRouter::Resend(int nRouter)
{
    tagRouterInfo& router = GetRouter(nRouter);
    int nResends = 0;
    {
        std::lock_guard lock(router.queueLock);
        if (router.queue.empty())
            return;
        nResends = router.nResends;
        if (nResends > 3)
        {
            router.queue.pop_front();
            router.nSentTick = 0;
        }
    }
    SendNext(nRouter);
    if (nResends > 3)
        return;
    // SendNext has just set the count to 0, so the value read before it is put back, plus one.
    std::lock_guard lock(router.queueLock);
    router.nResends = nResends + 1;
}

void CSerialRouter::OnTimer()
{
    for (int nRouter = 0; nRouter < static_cast<int>(m_routers.size()); ++nRouter)
    {
        tagRouterInfo& router = GetRouter(nRouter);
        bool bDue = false;
        {
            std::lock_guard lock(router.queueLock);
            // A tick of 0 means that no answer is awaited. The comparison is strict: with a
            // time-out of 1000, a frame sent at 5000 is due at 6001.
            bDue = router.nSentTick != 0 && Now() > router.nSentTick + static_cast<uint64_t>(router.nCommandTimeoutMs);
        }
        // Called after the lock is released, because Resend takes the same non-recursive mutex.
        if (bDue)
            Resend(nRouter);
    }
}

// Writes straight to the port without touching the queue or the time-out, which lets ParseReplies
// acknowledge a message while a command is still waiting.
int CSerialRouter::SendFrame(int nRouter, const std::vector<uint8_t>& bytes)
{
    const std::string text(bytes.begin(), bytes.end());
    LogLine(nRouter, "Sent:     " + BytesToHexText(text));
    return GetRouter(nRouter).pPort->Write(bytes.data(), bytes.size());
}

void CSerialRouter::LogLine(int nRouter, const std::string& text)
{
    const tagRouterInfo& router = GetRouter(nRouter);
    if (router.strDataFile.empty())
        return;
    const CTime now = CTime::GetCurrentTime();
    const std::string line = fmt::sprintf("%02d/%02d/%04d %02d:%02d:%02d %d %s\r\n", now.GetMonth(), now.GetDay(),
                                          now.GetYear(), now.GetHour(), now.GetMinute(), now.GetSecond(), Now(), text);
    std::lock_guard lock(m_logLock);
    // Binary mode keeps the line's own "\r\n" as it is. The file is opened for each line, and the
    // lock keeps lines from different threads apart.
    std::ofstream(ResolvePath(router.strDataFile), std::ios::app | std::ios::binary) << line;
}

void CSerialRouter::LogReceived(int nRouter, const std::string& verdict, const std::string& bytes)
{
    LogLine(nRouter, "Received " + verdict + ": " + BytesToHexText(bytes));
}

// Enqueue marks its messages 1, so an ACK, which comes in as 0, leaves them at the head with their
// time-out still running. The router's reply, which comes in as 1, clears the tick and removes the
// head.
void CSerialRouter::CompleteHead(int nRouter, int nCompletion, bool bDelay)
{
    tagRouterInfo& router = GetRouter(nRouter);
    {
        std::lock_guard lock(router.queueLock);
        if (nCompletion == 1)
            router.nSentTick = 0;
        if (router.queue.empty() || router.queue.front()->nCompletion != nCompletion)
            return;
        router.queue.pop_front();
    }
    // The pause holds up the calling thread, but with queueLock free, so other threads can still
    // queue messages.
    if (bDelay && router.nDelayBetweenCommandsMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(router.nDelayBetweenCommandsMs));
    SendNext(nRouter);
}

// Each round reads what the port has, cuts one complete item off the front of the buffer and
// handles it, until no complete item is left. An unfinished item stays in the buffer for the next
// callback.
void CSerialRouter::ParseReplies(int nRouter)
{
    tagRouterInfo& router = GetRouter(nRouter);
    for (;;)
    {
        uint8_t block[kReceiveSize];
        size_t count = 0;
        router.pPort->Read(block, sizeof block, &count);
        router.receive.append(reinterpret_cast<const char*>(block), count);
        // Beyond 1000 bytes the oldest are dropped, so input without any line end cannot grow the
        // buffer.
        if (router.receive.size() > kReceiveSize)
            router.receive.erase(0, router.receive.size() - kReceiveSize);
        if (router.receive.empty())
            return;

        std::string item;
        bool bAnswer = false;
        for (size_t at = 0; at < router.receive.size(); ++at)
        {
            const std::string& buffer = router.receive;
            if (buffer[at] == char(DLE) && at + 1 < buffer.size() && (buffer[at + 1] == char(ACK) || buffer[at + 1] == char(NAK)))
            {
                // The item takes in whatever stood before the answer, so stray bytes go with it:
                // 55 10 06 is removed whole, and 10 06 is logged.
                item = buffer.substr(0, at + 2);
                bAnswer = true;
                break;
            }
            // With no line end configured, an answer is recognised only at the very front of the
            // buffer.
            if (router.lineEnd.empty())
                break;
            // A line end at position 0 closes nothing, as there is no message before it. One that
            // has arrived only in part does not match yet.
            if (at > 0 && buffer.compare(at, router.lineEnd.size(), router.lineEnd) == 0)
            {
                item = buffer.substr(0, at + router.lineEnd.size());
                break;
            }
        }
        if (item.empty())
            return;
        router.receive.erase(0, item.size());

        if (bAnswer)
        {
            const bool bAck = static_cast<uint8_t>(item.back()) == ACK;
            LogReceived(nRouter, bAck ? "Valid - ACK" : "Valid - NAK", item.substr(item.size() - 2));
            if (bAck)
                CompleteHead(nRouter, 0, true);
            else
                Resend(nRouter);
            continue;
        }

        std::string verdict;
        std::string data = item;
        const size_t start = router.lineStart.empty() ? 0 : data.find(router.lineStart);
        if (start == std::string::npos)
            verdict = "Invalid - Did not find a starting string";
        else
        {
            // Bytes before the start characters are dropped. The item 10 02 02 00 00 05 03 05 F1
            // 10 03 has 11 bytes; less two at each end, 02 00 00 05 03 05 F1 remains.
            data = data.substr(start + router.lineStart.size(), data.size() - start - router.lineStart.size() - router.lineEnd.size());
            // Searching on from at + 1 keeps the DLE that was left from pairing with the next one,
            // so four in a row become two, not one.
            for (size_t at = data.find(std::string(2, char(DLE))); at != std::string::npos;
                 at = data.find(std::string(2, char(DLE)), at + 1))
                data.erase(at, 1);
            if (data.size() < 2)
                verdict = "Invalid - Bad byte count";
            else
            {
                // The last two bytes are the count and the checksum; both are checked against the
                // bytes before them, the checksum first.
                const std::vector<uint8_t> body(data.begin(), data.end() - 2);
                if (static_cast<uint8_t>(data[data.size() - 1]) != ComputeChecksum(body))
                    verdict = "Invalid - Checksum error";
                else if (static_cast<uint8_t>(data[data.size() - 2]) != body.size())
                    verdict = "Invalid - Bad byte count";
                data.assign(body.begin(), body.end());
            }
        }
        if (!verdict.empty())
        {
            LogReceived(nRouter, verdict, item);
            // Without this setting a damaged reply changes nothing in the queue, and the time-out
            // brings the resend. With it, the reply is handled like an ACK.
            if (router.bAckInvalid)
                CompleteHead(nRouter, 0, true);
            continue;
        }
        if (data == std::string{char(DLE), char(ACK)})
        {
            LogReceived(nRouter, "Valid - ACK", item);
            CompleteHead(nRouter, 0, true);
        }
        else if (data == std::string{char(DLE), char(NAK)})
        {
            LogReceived(nRouter, "Valid - NAK", item);
            Resend(nRouter);
        }
        else
        {
            LogReceived(nRouter, "Valid - Unknown msg ACK'ed", item);
            // Any other well-formed message counts as the reply to the head. It is acknowledged
            // first, so that the router has its ACK before the next command goes out.
            SendFrame(nRouter, {DLE, ACK});
            CompleteHead(nRouter, 1, false);
        }
    }
}
