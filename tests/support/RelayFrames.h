#pragma once

#include <cstdint>
#include <string>

// Frames of the command relay port as a client builds them: integers 32-bit little-endian,
// "QVTC", the type, the payload length, then fields of tag, size and value.
inline std::string Le32(uint32_t value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

inline std::string Field(uint32_t tag, const std::string& value)
{
    return Le32(tag) + Le32(static_cast<uint32_t>(value.size())) + value;
}

inline std::string Frame(const std::string& fields, uint32_t type = 1)
{
    return "QVTC" + Le32(type) + Le32(static_cast<uint32_t>(fields.size())) + fields;
}

// A body field carries its terminator.
inline std::string Body(const std::string& text)
{
    return Field(2, text + std::string(1, '\0'));
}
