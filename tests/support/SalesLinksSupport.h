#pragma once

#include "sales/links/FaxGateway.h"
#include "sales/links/SalesDocuments.h"

#include <ctime>
#include <string>
#include <vector>

// A fax program that is never reached, for engines that only merge.
class NoFaxGateway : public FaxGateway
{
public:
    bool IsAvailable() override { return false; }
    FaxSendOutcome Send(const FaxJob&) override { return {}; }
};

// Records what the desktop is asked to open ("open <path>") and print ("print <path>").
class RecordingLauncher : public ISalesDocumentLauncher
{
public:
    bool Open(const std::string& path) override
    {
        calls.push_back("open " + path);
        return true;
    }
    bool Print(const std::string& path) override
    {
        calls.push_back("print " + path);
        return true;
    }
    std::vector<std::string> calls;
};

// 5 March 2019, 14:07 local time.
inline std::time_t MarchFifthAt1407()
{
    std::tm local{};
    local.tm_year = 119;
    local.tm_mon = 2;
    local.tm_mday = 5;
    local.tm_hour = 14;
    local.tm_min = 7;
    local.tm_isdst = -1;
    return std::mktime(&local);
}
