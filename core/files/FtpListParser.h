#pragma once

#include <cstdint>
#include <functional>
#include <string>

// One entry of an FTP listing.
struct FtpListEntry
{
    enum SizeType
    {
        sizeUnknown = 0,
        sizeBinary = 1
    };
    enum TimeType
    {
        timeUnknown = 0,
        timeLocal = 1,        // a UNIX time stated by the server
        timeRemoteMinute = 2, // the server's wall clock, counted as if UTC
        timeRemoteDay = 3
    };
    enum IdType
    {
        idUnknown = 0,
        idFull = 1
    };

    std::string name;
    int flagTryCwd = 0;  // 0: certainly not a folder
    int flagTryRetr = 0; // 0: certainly not a file
    int sizeType = sizeUnknown;
    int32_t size = 0;
    int timeType = timeUnknown;
    int64_t time = 0; // seconds since 1970-01-01 00:00 UTC
    int idType = idUnknown;
    std::string id;
};

// Reads the listing lines that FTP servers send in their own formats: EPLF, the UNIX long
// listing and its variants, MultiNet and VMS, and MS-DOS, by the rules of the public-domain
// parser ftpparse. Dates without a year are put in the year that makes them less than 350 days old.
class CFtpListParser
{
public:
    using Clock = std::function<int64_t()>;

    // The clock gives the current UNIX time; the system clock when none is given.
    explicit CFtpListParser(Clock clock = {});

    // Fills entry from one line without its LF; 1 when the line was recognised, else 0. The
    // entry is cleared first either way.
    int FtpParseListLine(FtpListEntry& entry, const char* line, int length);

    // Seconds of a calendar date (month 0 to 11) counted from 1970-01-01.
    static int64_t DaysToSeconds(int64_t year, int64_t month, int64_t mday);

private:
    void InitBase();
    void InitNow();
    int64_t GuessTime(int64_t month, int64_t mday);
    int ParseEplf(FtpListEntry& entry, const char* buf, int len);
    int ParseUnix(FtpListEntry& entry, const char* buf, int len);
    int ParseVms(FtpListEntry& entry, const char* buf, int len, int semicolon);
    int ParseMsDos(FtpListEntry& entry, const char* buf, int len);

    Clock m_clock;
    bool m_bNeedBase = true;
    int64_t m_nBase = 0;
    int64_t m_nNow = 0;
    bool m_bNeedCurrentYear = true;
    int64_t m_nCurrentYear = 0;
};
