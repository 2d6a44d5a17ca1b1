// Each account's old-call history and notes file names, and the pitch counters of a record.
#include "sales/CSalesUtility.h"

#include "platform/LocalFileCopy.h"
#include "platform/PathMap.h"
#include "sales/SalesAccountFiles.h"
#include "sales/SalesApplication.h"
#include "sales/SalesConfig.h"
#include "sales/SalesEntry.h"
#include "sales/SalesFiles.h"

#include <fmt/printf.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace
{

// A new file is tried briefly: the account's file was already waited for.
constexpr int kNewOldCallTries = 2;

// Order of the fields: date, caller, time, minutes, event number, event name padded or cut to 15
// characters, type, amount, note. ReadOldCallLine picks them out by position, so the two have to
// change together.
constexpr const char* kOldCallLineForm = "%s %s %s %0.1f\t   %-3d %-15.15s \t%c %s\t%s \r\n";
constexpr const char* kCannotCreate = "Could not create old calls file: %s";
constexpr const char* kCannotCopy = "Could not copy old old_call file to new old_call file";

// Gives an empty name when there is no configuration or the event is not in it, so a line can be
// written in either case.
std::string EventShortName(const SalesConfig* config, int eventId)
{
    const SalesEventSlot* event = config ? config->GetEvent(eventId) : nullptr;
    return event ? event->strShortName : std::string();
}

// Date and time are local and the year has two digits, so 2025 is written as 25. The call length
// goes from seconds to minutes with one decimal: 90 becomes 1.5.
std::string OldCallLine(const SalesPitch& pitch, const SalesConfig* config)
{
    const std::time_t t = pitch.nTime;
    std::tm local{};
    localtime_r(&t, &local);
    const std::string date =
        fmt::sprintf("%02u/%02u/%02u", local.tm_mon + 1, local.tm_mday, (local.tm_year + 1900) % 100);
    const std::string time = fmt::sprintf("%02u:%02u", local.tm_hour, local.tm_min);
    return fmt::sprintf(kOldCallLineForm, date, GetSalesText(pitch.szCaller), time, pitch.nCallLength / 60.0,
                        int{pitch.nEventId}, EventShortName(config, pitch.nEventId), pitch.chType,
                        GetSalesText(pitch.szAmount), GetSalesText(pitch.szNote));
}

// Splits at runs of blanks, tabs and line ends and returns no empty tokens, so the padding in the
// line form does not shift the positions.
std::vector<std::string> Tokens(const std::string& line)
{
    std::vector<std::string> tokens;
    std::string token;
    for (char c : line)
    {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
        {
            if (!token.empty())
                tokens.push_back(std::move(token));
            // The token may just have been moved from; clearing it puts it back into a known
            // state.
            token.clear();
        }
        else
            token += c;
    }
    if (!token.empty())
        tokens.push_back(std::move(token));
    return tokens;
}

// One line of an old-call file as a pitch; false for a line that does not read as one.
bool ReadOldCallLine(const std::string& line, SalesCallEntry& entry)
{
    const std::vector<std::string> tokens = Tokens(line);
    // Turns away blank and short lines. The amount, token 7, may be missing and is then taken as
    // "0".
    if (tokens.size() < 7)
        return false;
    COleDateTime when;
    // The caller stands between date and time, hence tokens 0 and 2. entry is not touched until
    // this test is passed.
    if (!when.ParseDateTime(tokens[0] + " " + tokens[2]) || !when.IsValid() || when.GetYear() < 1970)
        return false;
    entry = SalesCallEntry{};
    entry.nTime = CSalesUtility::ToTimeT(when);
    SetSalesText(entry.szCaller, tokens[1].substr(0, 4));
    // atoi stops at the decimal point, so "1.5" gives 1: the entry holds whole minutes, whereas
    // the pitch the line was made from holds seconds.
    entry.nCallLength = static_cast<uint16_t>(std::atoi(tokens[3].c_str()));
    entry.nEventId = static_cast<uint16_t>(std::atoi(tokens[4].c_str()));
    // tokens[5] is the first word of the event name.
    entry.chType = tokens[6][0];
    SetSalesText(entry.szAmount, tokens.size() > 7 ? tokens[7].substr(0, 4) : std::string("0"));
    return true;
}

} // namespace

// Up to eight bytes of the account name, with blanks and characters not allowed in file names
// turned into "_", then the record number as three letters in base 26. "Smith & Co" with record
// 1000 gives "Smith_&_.BMM", as 1000 is 1*676 + 12*26 + 12. The letters repeat after 17576
// records. Since the name is part of it, renaming an account can change its file name.
std::string CSalesUtility::GetNotesFileName(const SalesEntry& record)
{
    std::string name = GetSalesText(record.szAccountName).substr(0, 8);
    if (name.empty())
        name = "_NOTES";
    for (char& c : name)
        if (std::strchr("*?<>:,/\\\" ", c))
            c = '_';
    const int n = record.wRecordNumber;
    name += '.';
    name += static_cast<char>('A' + (n / 676) % 26);
    name += static_cast<char>('A' + (n / 26) % 26);
    name += static_cast<char>('A' + n % 26);
    return name;
}

std::string CSalesUtility::OldCallPath(const SalesEntry& record) const
{
    return m_settings.strSalesDataFolder + "old_call/" + GetNotesFileName(record);
}

// Appends under a deny-write open: another workstation's append waits until this one is done.
bool CSalesUtility::AppendOldCallLine(const std::string& path, const std::string& line, bool create) const
{
    // create also selects the shorter wait. Without it a missing file is a failure, which
    // AppendToOldCalls relies on to look for an earlier file first.
    const SalesFileHandle file(OpenSharedCurrent(path, O_RDWR | (create ? O_CREAT : 0), FileShare::DenyWrite,
                                                 create ? kNewOldCallTries : kOldCallTries));
    // The end is sought only once the file is held, so a line that another workstation added
    // during the wait is not overwritten.
    if (!file.IsOpen() || ::lseek(file.Get(), 0, SEEK_END) < 0)
        return false;
    // A short write counts as a failure too.
    return ::write(file.Get(), line.data(), line.size()) == static_cast<ssize_t>(line.size());
}

// A slot outside the ring is ignored without a message.
void CSalesUtility::WriteOldCallLine(const SalesEntry& record, int slot)
{
    if (slot < 0 || slot >= kPitchRingSize)
        return;
    AppendToOldCalls(record, OldCallLine(record.pitches[slot], m_pConfig));
}

// Tries the account's present file first, then a file under an earlier name, and creates a new one
// only if neither exists. Returns true once the line is written; each failure shows a message.
bool CSalesUtility::AppendToOldCalls(const SalesEntry& record, const std::string& line)
{
    const std::string folder = m_settings.strSalesDataFolder + "old_call/";
    MakeFolder(m_settings.strSalesDataFolder + "OLD_CALL/");
    const std::string path = OldCallPath(record);
    // Must not create the file: a new one would be started before the account's earlier history
    // was looked for.
    if (AppendOldCallLine(path, line, false))
        return true;
    const std::string earlier = EarlierAccountFile(folder, GetNotesFileName(record));
    if (earlier.empty())
    {
        if (AppendOldCallLine(path, line, true))
            return true;
        ShowMessage(fmt::sprintf(kCannotCreate, path));
        return false;
    }
    // The history is copied to the present name before the earlier file is removed, so a failed
    // copy leaves it where it was. An error in removing is ignored, as the copy already holds the
    // lines.
    if (!CopyLocalFile(earlier, path, true))
    {
        ShowMessage(kCannotCopy);
        return false;
    }
    std::error_code error;
    std::filesystem::remove(earlier, error);
    if (AppendOldCallLine(path, line, false))
        return true;
    ShowMessage(fmt::sprintf(kCannotCreate, path));
    return false;
}

SalesAccountFiles CSalesUtility::AccountFiles() const
{
    // Built anew for each call from the current folder. The callback holds this, so the result
    // must not outlive the utility.
    return SalesAccountFiles(m_settings.strSalesDataFolder, [this](const std::string& text) { ShowMessage(text); });
}

bool CSalesUtility::PrependToOldCalls(const SalesEntry& record, const std::string& line)
{
    return AccountFiles().PrependOldCallLine(record, line);
}

bool CSalesUtility::TakeBackOldCallLine(const SalesEntry& record, const std::string& line, bool bPrepended)
{
    return AccountFiles().TakeBackOldCallLine(record, line, bPrepended);
}

// Adds to entries without clearing it and returns 1 if at least one line was read. A missing file
// and a file with no readable line both give 0.
int CSalesUtility::ReadOldCalls(const SalesEntry& record, std::vector<SalesCallEntry>& entries) const
{
    // DenyNone lets other workstations go on appending while the file is read.
    const SalesFileHandle file(OpenShared(OldCallPath(record), O_RDONLY, FileShare::DenyNone));
    std::string text;
    if (!file.IsOpen() || !ReadRest(file.Get(), text))
        return 0;
    const size_t before = entries.size();
    std::istringstream lines(text);
    std::string line;
    SalesCallEntry entry;
    while (std::getline(lines, line))
        if (ReadOldCallLine(line, entry))
            entries.push_back(entry);
    return entries.size() > before ? 1 : 0;
}

// Adds the pitch in this slot to the record's totals. Nothing marks it as counted, so a second
// call for the same slot counts it twice.
void CSalesUtility::CountPitch(SalesEntry& record, int slot)
{
    if (slot < 0 || slot >= kPitchRingSize)
        return;
    const SalesPitch& pitch = record.pitches[slot];
    ++record.nPitchCount;
    // Raised before the average below is worked out, so the first call divides by 1 and not by 0.
    ++record.nTotalCalls;
    const char type = pitch.chType;
    if (type == 'Y' || type == 'y')
    {
        // The multiplier is 1 here, while the database copy uses the one from the settings. A
        // negative amount counts as 0, which keeps the unsigned totals from wrapping.
        const auto amount = static_cast<uint32_t>(std::max(0, PitchAmount(pitch, 1)));
        ++record.nTotalBuys;
        record.nTotalAmountBought += amount;
        // Averaged over all calls, not just the buys: 300 bought in 4 calls gives 75. It is
        // renewed only on a yes, so calls without one leave it as it was.
        if (record.nTotalAmountBought > 0)
            record.nAmountPerCall = record.nTotalAmountBought / record.nTotalCalls;
        record.nLargestYesAmount = std::max(record.nLargestYesAmount, amount);
        // 0 stands for no smallest amount yet, so the first yes always sets it.
        if (amount < record.nSmallestYesAmount || record.nSmallestYesAmount == 0)
            record.nSmallestYesAmount = amount;
    }
    // strchr also finds the ending zero of its string, so without the second test an empty type
    // would count as a pitch.
    if (std::strchr("YyNn?", type) && type != 0)
        ++record.nTotalPitches;
    // A whole percentage with the fraction cut off: 3 buys in 8 pitches are 37.5 and give 37. With
    // no buy or no pitch the ratio is left alone.
    if (record.nTotalBuys > 0 && record.nTotalPitches > 0)
        record.nCloseRatio = static_cast<uint16_t>(static_cast<float>(record.nTotalBuys) /
                                                   static_cast<float>(record.nTotalPitches) * 100.0f);
}
