/*
 * Plays the server side of a length-prefixed binary protocol over TCP, so a client can be tested
 * without a real engine. The constructor opens the port and starts the thread; Serve accepts a
 * client and ServeOne takes it through the handshake and then its requests until it hangs up.
 * Integers travel as four little-endian bytes and strings as a length plus bytes, built by Int and
 * Text and read by ReadText. The test thread and the server thread share the request list under a
 * mutex and two atomics. The public reply fields have no lock, so they must not change while a
 * client is being served.
 */
#pragma once

#include <openssl/evp.h>

#include <arpa/inet.h>
#include <atomic>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

// A simulated video ingest engine on a free loopback port, serving one connection at a time on
// its own thread: it sends a challenge, checks the MD5 answer against its key, answers with its
// status, then serves the requests from the lists the test gave it. It keeps every request text
// it read and the bytes each took on the wire.
class IngestEnginePeer
{
public:
    // The three strings go out in this order, each with its own length.
    struct Preset
    {
        std::string provider, name, commandLine;
    };

    // Listening starts before the constructor returns, so a client may connect at once and waits
    // in the queue until the thread accepts it.
    explicit IngestEnginePeer(std::string key) : m_key(std::move(key))
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Zeroed, so the port is 0 and the system picks a free one; getsockname then tells which.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listen, 4);
        socklen_t length = sizeof address;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    // The thread is joined before the listening socket is closed, since it may still be polling
    // it. Its polls last at most 100 ms, after which it sees the flag.
    ~IngestEnginePeer()
    {
        m_bStop = true;
        m_thread.join();
        ::close(m_listen);
    }

    int Port() const { return m_port; }
    // Returns a copy, because the server thread may append while the caller reads.
    std::vector<std::string> Requests()
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }
    size_t Count(const std::string& request)
    {
        size_t n = 0;
        for (const std::string& r : Requests())
            n += r == request;
        return n;
    }
    // Counted on accept, so connections that fail the handshake are included.
    int Connections() const { return m_nConnections; }

    // What the engine answers; set before the client connects.
    int32_t nChallengeStatus = 1;         // the status after a right answer
    std::vector<std::string> channels;    // GetChannelList and GetBurningPresetList
    // Changes only the announced number: with two channels and a count of 5, the client is told 5
    // and still gets two names.
    std::optional<int32_t> channelCount;  // a count to send instead of the list's size
    std::vector<Preset> presets;          // GetEncoderPresetList
    std::vector<std::string> sources;     // GetSourceList: the names of 632-byte records
    int32_t nSelectStatus = 1;            // SelectChannel

private:
    // Two lower-case digits per byte, so 0x0a gives "0a" and the 16 bytes of an MD5 give 32
    // characters.
    static std::string Md5Hex(const std::string& bytes)
    {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int n = 0;
        EVP_Digest(bytes.data(), bytes.size(), digest, &n, EVP_md5(), nullptr);
        char hex[3];
        std::string text;
        for (unsigned int i = 0; i < n; ++i)
        {
            std::snprintf(hex, sizeof hex, "%02x", digest[i]);
            text += hex;
        }
        return text;
    }

    // TCP may deliver a message in pieces, so this loops until count bytes are in. It gives up
    // when the client closes, on a receive error or when the peer is stopping; a count of 0
    // succeeds without reading.
    bool ReadExact(int fd, void* pBuffer, size_t count)
    {
        auto* p = static_cast<char*>(pBuffer);
        while (count > 0)
        {
            pollfd wait{fd, POLLIN, 0};
            if (m_bStop)
                return false;
            if (::poll(&wait, 1, 100) <= 0)
                continue;
            const ssize_t got = ::recv(fd, p, count, 0);
            if (got <= 0)
                return false;
            p += got;
            count -= static_cast<size_t>(got);
        }
        return true;
    }
    // MSG_NOSIGNAL keeps a client that has already hung up from ending the test process with
    // SIGPIPE.
    static void Write(int fd, const std::string& bytes) { ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    // Lowest byte first: 720 is 0x2D0 and becomes D0 02 00 00.
    static std::string Int(int32_t n)
    {
        const auto u = static_cast<uint32_t>(n);
        return {static_cast<char>(u), static_cast<char>(u >> 8), static_cast<char>(u >> 16), static_cast<char>(u >> 24)};
    }
    static std::string Text(const std::string& text) { return Int(static_cast<int32_t>(text.size())) + text; }

    bool ReadText(int fd, std::string& text)
    {
        uint8_t head[4];
        if (!ReadExact(fd, head, 4))
            return false;
        // The top byte is widened to unsigned before the shift, as a value of 128 or more would
        // not fit a signed int.
        const int32_t n = static_cast<int32_t>(head[0] | head[1] << 8 | head[2] << 16 | uint32_t(head[3]) << 24);
        // A negative length is read as an empty text, not as an error.
        text.assign(static_cast<size_t>(std::max(n, 0)), '\0');
        return ReadExact(fd, text.data(), text.size());
    }

    void Serve()
    {
        while (!m_bStop)
        {
            pollfd wait{m_listen, POLLIN, 0};
            if (::poll(&wait, 1, 100) <= 0)
                continue;
            const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            ++m_nConnections;
            ServeOne(fd);
            ::close(fd);
        }
    }

    void ServeOne(int fd)
    {
        // The number was raised on accept, so the first client gets "challenge-1" and an answer
        // from one connection does not fit the next.
        const std::string challenge = "challenge-" + std::to_string(m_nConnections.load());
        Write(fd, Text(challenge));
        std::string answer;
        if (!ReadText(fd, answer))
            return;
        const bool bRight = answer == Md5Hex(m_key + challenge);
        Write(fd, Int(bRight ? nChallengeStatus : 0));
        // Any status but 1 ends the connection, so a test can refuse even a right answer through
        // nChallengeStatus.
        if (!bRight || nChallengeStatus != 1)
            return;
        std::string request;
        while (ReadText(fd, request))
        {
            {
                // Recorded before the reply goes out, so a client that has its reply finds the
                // request in the list. A Ping gets no reply, so a test has to wait for it to
                // appear.
                std::lock_guard lock(m_mutex);
                m_requests.push_back(request);
            }
            if (request == "Ping")
                continue;
            // Matches the prefix only; whatever channel follows the tab, the answer is
            // nSelectStatus.
            if (request.rfind("SelectChannel\t", 0) == 0)
                Write(fd, Int(nSelectStatus));
            else if (request == "GetChannelList" || request == "GetBurningPresetList")
            {
                std::string reply = Int(channelCount.value_or(static_cast<int32_t>(channels.size())));
                for (const std::string& name : channels)
                    reply += Text(name);
                Write(fd, reply);
            }
            else if (request == "GetEncoderPresetList")
            {
                std::string reply = Int(static_cast<int32_t>(presets.size()));
                for (const Preset& preset : presets)
                    reply += Text(preset.provider) + Text(preset.name) + Text(preset.commandLine);
                Write(fd, reply);
            }
            else if (request == "GetSourceList")
            {
                std::string reply = Int(static_cast<int32_t>(sources.size()));
                for (size_t i = 0; i < sources.size(); ++i)
                {
                    // The name starts at byte 4 and is cut at 500 bytes, so zeros always follow
                    // it.
                    std::string record(632, '\0');
                    std::memcpy(record.data() + 4, sources[i].data(), std::min<size_t>(sources[i].size(), 500));
                    // The width differs per record, 720 for the first and 721 for the second, so
                    // mixed-up records show.
                    const std::string width = Int(720 + static_cast<int32_t>(i)), height = Int(480);
                    record.replace(556, 4, width);
                    record.replace(560, 4, height);
                    reply += record;
                }
                Write(fd, reply);
            }
            else if (request == "GetStatus")
            {
                std::string block(288, '\0');
                // Each byte holds its own offset modulo 256: byte 255 is FF and byte 256 is 00
                // again.
                for (size_t i = 0; i < block.size(); ++i)
                    block[i] = static_cast<char>(i);
                Write(fd, block);
            }
            else
                Write(fd, Int(0));
        }
    }

    std::string m_key;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_bStop{false};
    std::atomic<int> m_nConnections{0};
    // Guards m_requests only.
    std::mutex m_mutex;
    std::vector<std::string> m_requests;
    std::thread m_thread;
};
