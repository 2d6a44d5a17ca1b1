#pragma once

// Serial ports are stored either by their COM number (1 to 11) or by the legacy I/O base address
// of that port, and their framing either as letters and numbers or as a 16550 line-control byte.

// The I/O base address of COM 1 to 11; any other number is returned unchanged.
int GetComPortAddress(int nComNumber);
// The COM number of one of the eleven base addresses; any other value is returned unchanged.
int GetComPortFromAddress(int nValue);
// Fills stop bits, data bits and parity from a line-control byte; a byte whose parity bits are
// not one of the five defined forms, or above 63, changes none of the three.
void DecodeLineControl(int nLineControl, int* pStopBits, int* pDataBits, char* pParity);
