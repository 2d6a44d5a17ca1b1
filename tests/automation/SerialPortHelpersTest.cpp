/*
 * Checks that COM port numbers and base addresses convert both ways, and that a line control byte
 * decodes into stop bits, data bits and parity.
 */
#include "automation/SerialPortHelpers.h"

#include <gtest/gtest.h>

TEST(SerialPortHelpersTest, ComNumbersAndBaseAddresses)
{
    EXPECT_EQ(GetComPortAddress(4), 0x2E8);
    EXPECT_EQ(GetComPortAddress(11), 0x1B8);
    EXPECT_EQ(GetComPortAddress(12), 12);
    EXPECT_EQ(GetComPortAddress(0), 0);
    // Input the tables lack comes back unchanged, as 12 and 3 do here.
    EXPECT_EQ(GetComPortFromAddress(0x1B0), 10);
    EXPECT_EQ(GetComPortFromAddress(0x3F8), 1);
    EXPECT_EQ(GetComPortFromAddress(3), 3);
}

TEST(SerialPortHelpersTest, LineControlByte)
{
    struct Case
    {
        int nByte;
        int nStop, nData;
        char parity;
    };
    // 0x1F is binary 011111: low bits 11 give 8 data bits, the next bit 2 stop bits, and 011 even
    // parity.
    const Case cases[] = {{3, 1, 8, 'N'}, {0x1F, 2, 8, 'E'}, {0x2A, 1, 7, 'M'}, {0x08, 1, 5, 'O'}, {0x3D, 2, 6, 'S'},
                          // Undefined parity forms and values above 63 leave the caller's values.
                          {0x10, 9, 9, '?'}, {0x23, 9, 9, '?'}, {0x33, 9, 9, '?'}, {64, 9, 9, '?'}};
    for (const Case& c : cases)
    {
        int nStop = 9, nData = 9;
        char parity = '?';
        DecodeLineControl(c.nByte, &nStop, &nData, &parity);
        EXPECT_EQ(nStop, c.nStop) << c.nByte;
        EXPECT_EQ(nData, c.nData) << c.nByte;
        EXPECT_EQ(parity, c.parity) << c.nByte;
    }
}
