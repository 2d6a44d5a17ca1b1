/*
 * Converts stored serial port settings both ways through one table, read by index for an address
 * and searched by value for a COM number, and decodes framing bytes.
 */
#include "automation/SerialPortHelpers.h"

#include <array>
#include <cstddef>

namespace
{
constexpr std::array<int, 11> kBaseAddresses{0x3F8, 0x2F8, 0x3E8, 0x2E8, 0x2A0, 0x2A8, 0x2B0, 0x2B8, 0x1A8, 0x1B0, 0x1B8};
} // namespace

int GetComPortAddress(int nComNumber)
{
    if (nComNumber < 1 || nComNumber > static_cast<int>(kBaseAddresses.size()))
        return nComNumber;
    return kBaseAddresses[static_cast<std::size_t>(nComNumber - 1)];
}

int GetComPortFromAddress(int nValue)
{
    for (std::size_t n = 0; n < kBaseAddresses.size(); ++n)
        if (kBaseAddresses[n] == nValue)
            return static_cast<int>(n) + 1;
    return nValue;
}

void DecodeLineControl(int nLineControl, int* pStopBits, int* pDataBits, char* pParity)
{
    // The value is read as three fields: 27 shifts to parity 3, 'E', has bit 2 clear for one stop
    // bit, and low bits 3 for 5 + 3 = 8 data bits.
    if (nLineControl < 0 || nLineControl > 63)
        return;
    char parity = 0;
    switch (nLineControl >> 3)
    {
    case 0: parity = 'N'; break;
    case 1: parity = 'O'; break;
    case 3: parity = 'E'; break;
    case 5: parity = 'M'; break;
    case 7: parity = 'S'; break;
    default: return;
    }
    *pParity = parity;
    *pStopBits = (nLineControl & 4) ? 2 : 1;
    *pDataBits = 5 + (nLineControl & 3);
}
