/*
 * XORs a by-value copy in place: 'A' (0x41) becomes 0x56, and 0x56 becomes 'A' again.
 */
#include "shell/services/Scramble.h"

std::string ScrambleText(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(static_cast<uint8_t>(c) ^ kScrambleMask);
    return text;
}
