#pragma once

#include "core/TextEncodings.h"
#include "stationio/CMyAsyncSocket.h"
#include "support/RepeatUntil.h"

#include <string>
#include <vector>

// Polls the sockets until the condition holds.
template <class Condition>
bool PollUntil(std::vector<CMyAsyncSocket*> sockets, Condition done)
{
    return RepeatUntil(
        [&] {
            for (CMyAsyncSocket* socket : sockets)
                socket->Poll();
        },
        done);
}

template <class Condition>
bool PollUntil(CMyAsyncSocket& socket, Condition done)
{
    return PollUntil(std::vector<CMyAsyncSocket*>{&socket}, done);
}

// Text as big-endian UTF-16 on the wire, without a terminator, and back.
inline std::string Utf16(const std::string& text)
{
    std::string bytes = TextToUtf16BE(text);
    bytes.resize(bytes.size() - 2);
    return bytes;
}

inline std::string FromUtf16(const std::string& bytes)
{
    return Utf16BEToText(bytes, bytes.size() / 2);
}
