#pragma once

#include <cstdint>
#include <random>
#include <string>

// Damages a valid file image the way disks, crashes and foreign programs do: changed bytes,
// numbers written over fields, cut or lengthened files. Deterministic for a seed. Most changes
// land in the first bytes, where the headers are.
class RecordTestMutator
{
public:
    explicit RecordTestMutator(uint32_t seed) : m_random(seed) {}

    std::string Mutate(std::string bytes, size_t headerBytes)
    {
        const int changes = 1 + static_cast<int>(Below(6));
        for (int i = 0; i < changes && !bytes.empty(); ++i)
        {
            const size_t span = Below(4) == 0 ? bytes.size() : std::min(headerBytes, bytes.size());
            const size_t at = Below(span);
            switch (Below(6))
            {
            case 0:
                bytes[at] = static_cast<char>(bytes[at] ^ (1 << Below(8)));
                break;
            case 1:
                bytes[at] = static_cast<char>(kInteresting[Below(sizeof kInteresting)]);
                break;
            case 2:
            case 3:
                WriteNumber(bytes, at, Below(3) == 0 ? static_cast<uint32_t>(m_random()) : kNumbers[Below(std::size(kNumbers))]);
                break;
            case 4:
                bytes.resize(Below(bytes.size() + 1));
                break;
            case 5:
                bytes.append(Below(700), static_cast<char>(Below(256)));
                break;
            }
        }
        return bytes;
    }

    size_t Below(size_t bound) { return bound ? m_random() % bound : 0; }

private:
    static constexpr unsigned char kInteresting[] = {0x00, 0xFF, 0x7F, 0x80, 0x40, 0x01, 0x0A, 0x0D, ','};
    static constexpr uint32_t kNumbers[] = {0, 1, 2, 13, 14, 96, 511, 512, 16384, 16385, 32768, 65535, 0x7FFFFFFF, 0xFFFFFFFF};

    void WriteNumber(std::string& bytes, size_t at, uint32_t value)
    {
        const size_t width = Below(2) ? 2 : 4;
        for (size_t i = 0; i < width && at + i < bytes.size(); ++i)
            bytes[at + i] = static_cast<char>(value >> (8 * i));
    }

    std::mt19937 m_random;
};
