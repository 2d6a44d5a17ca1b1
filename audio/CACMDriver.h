#pragma once

#include <string>

// One line of the driver list: ids right-aligned in three places, the short name padded to 30.
std::string FormatAcmDriverLine(unsigned nManufacturer, unsigned nProduct, const std::string& shortName,
                                const std::string& longName);

// The audio encoders installed here, one "\r\n"-ended line each, for support to read.
class CACMDriver
{
public:
    virtual ~CACMDriver() = default;

    void GetDriverList(std::string& out);

    std::string m_strList;
};
