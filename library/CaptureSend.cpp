/*
 * Hands a cut to a capture folder as files that share a base path, and numbers cuts through a
 * counter file shared between processes. TakeCutId gives the id, WorkName makes the name fit for a
 * file, BasePath joins them, and SendRow writes audio, story text and record in that order.
 * ArchivePath and WriteArchive form a separate route that saves the text alone. Dates and times in
 * names, and the change of day, follow the local time zone.
 */
#include "library/CaptureSend.h"

#include "platform/PathMap.h"

#include <fmt/printf.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace CaptureSend
{
namespace
{
constexpr const char* kCantOpen =
    "We can't open the PrependCutID file: \n%s\nPlease have the administrator fix this problem.\n\nPress OK to abort "
    "the send.";
constexpr const char* kCantRead =
    "We can't read the PrependCutID file: \n%s\nPlease have the administrator fix this problem.\n\nPress OK to abort "
    "the send.";

std::tm LocalTm(std::time_t time)
{
    std::tm local{};
    localtime_r(&time, &local);
    return local;
}

// Zero start and length, left by the initialiser, cover the file from its first byte to whatever
// end it has. F_SETLK returns at once when another process holds the lock.
bool LockWhole(int fd)
{
    struct flock lock{};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_SETLK, &lock) == 0;
}

// The counter file, opened and locked, or -1 after every try failed.
int OpenLocked(const std::string& path)
{
    // With 150 tries and a 20 ms pause before each but the first, a caller can block for about
    // three seconds (149 x 20 ms = 2.98 s).
    for (int nTry = 0; nTry < kCounterTries; ++nTry)
    {
        if (nTry > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(kCounterRetryMs));
        // A missing file is created empty here, and TakeCutId then reports it as unreadable
        // because it lacks the four digits.
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0)
            continue;
        if (LockWhole(fd))
            return fd;
        ::close(fd);
    }
    return -1;
}

bool IsFourDigits(const char* text)
{
    for (int i = 0; i < 4; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

bool WriteText(const std::string& path, const std::string& text)
{
    std::ofstream file(ResolvePath(path), std::ios::binary | std::ios::trunc);
    // The flush pushes buffered bytes out while a failure can still be returned.
    return file && file.write(text.data(), static_cast<std::streamsize>(text.size())) && file.flush();
}

// Copies into a file that must not exist yet.
bool CopyNew(const std::string& source, const std::string& target, std::string& error)
{
    const int in = ::open(ResolvePath(source).c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
    {
        error = fmt::sprintf("%s could not be read.", source);
        return false;
    }
    // O_EXCL makes the existence test and the creation one step, so no other sender can slip in a
    // file of that name between them.
    const int out = ::open(ResolvePath(target).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0)
    {
        error = errno == EEXIST ? fmt::sprintf("%s already exists.", target)
                                : fmt::sprintf("%s could not be created.", target);
        ::close(in);
        return false;
    }
    char block[32768];
    bool bOk = true;
    for (ssize_t got; bOk && (got = ::read(in, block, sizeof block)) != 0;)
    {
        if (got < 0)
        {
            bOk = errno == EINTR;
            continue;
        }
        // A write may take fewer bytes than asked, so the rest of the block is offered again from
        // done.
        for (ssize_t done = 0; bOk && done < got;)
        {
            const ssize_t written = ::write(out, block + done, static_cast<size_t>(got - done));
            bOk = written > 0;
            done += written > 0 ? written : 0;
        }
    }
    ::close(in);
    // The close stands first so that it also runs after a failed copy, and because it can report a
    // late write error. Removing the target is right here, since O_EXCL means this call created
    // it.
    if (::close(out) != 0 || !bOk)
    {
        ::unlink(ResolvePath(target).c_str());
        error = fmt::sprintf("%s could not be copied to %s.", source, target);
        return false;
    }
    return true;
}
} // namespace

std::string WorkName(const std::string& name)
{
    std::string work = name;
    // strchr also matches the terminating zero, hence the second test. Characters are replaced one
    // for one: "News: 5.5%" becomes "News__5_5_".
    for (char& ch : work)
        if (std::strchr(":,/\\\"*?|.%; ", ch) && ch != '\0')
            ch = '_';
    return work;
}

// The lock is held from OpenLocked until the close, over both read and write, so two processes
// cannot take the same id. The counter moves on before the id is used, so a send that fails later
// leaves a gap.
COUNTER_RESULT TakeCutId(const std::string& counterPath, std::time_t now)
{
    COUNTER_RESULT result;
    const std::string path = ResolvePath(counterPath);
    const int fd = OpenLocked(path);
    if (fd < 0)
    {
        result.strError = fmt::sprintf(kCantOpen, counterPath);
        return result;
    }
    unsigned char bytes[14] = {};
    const ssize_t nRead = ::pread(fd, bytes, sizeof bytes, 0);
    if (nRead < 4 || !IsFourDigits(reinterpret_cast<const char*>(bytes)))
    {
        ::close(fd);
        result.strError = fmt::sprintf(kCantRead, counterPath);
        return result;
    }
    int64_t lastSend = 0;
    // Byte 13 is the highest and is shifted in first, byte 6 last. A shorter file holds no full
    // time, so its modification time is used.
    if (nRead == static_cast<ssize_t>(sizeof bytes))
        for (int i = 7; i >= 0; --i)
            lastSend = (lastSend << 8) | bytes[6 + i];
    else
    {
        struct stat st{};
        ::fstat(fd, &st);
        lastSend = st.st_mtime;
    }
    const std::tm last = LocalTm(static_cast<std::time_t>(lastSend));
    const std::tm today = LocalTm(now);
    // The day of the month alone is not enough: from 5 March to 5 April it is equal, and the
    // smaller month marks the new day.
    const bool bNewDay = last.tm_year < today.tm_year || last.tm_mon < today.tm_mon || last.tm_mday != today.tm_mday;
    // On the same day a stored 0042 is handed out and 0043 written back; on a new day 0001 is
    // handed out and 0002 written.
    const int nId = bNewDay ? 1 : std::atoi(std::string(reinterpret_cast<const char*>(bytes), 4).c_str());
    // Four digits always: the id after 9999 is 0001, never a fifth digit.
    const int nNext = nId >= 9999 ? 1 : nId + 1;
    unsigned char record[14] = {};
    std::memcpy(record, fmt::sprintf("%04d", nNext).c_str(), 4);
    const uint64_t stamp = static_cast<uint64_t>(now);
    for (int i = 0; i < 8; ++i)
        record[6 + i] = static_cast<unsigned char>(stamp >> (8 * i));
    const bool bWritten = ::pwrite(fd, record, sizeof record, 0) == static_cast<ssize_t>(sizeof record);
    ::close(fd);
    if (!bWritten)
    {
        result.strError = fmt::sprintf(kCantOpen, counterPath);
        return result;
    }
    result.bOk = true;
    result.strCutId = fmt::sprintf("%04d", nId);
    return result;
}

// Nothing is put after inPath, so it must end with a separator. For id 0042 and name News, CutID
// gives "0042_News", while WW1 in March starts "0042_WW1-0003-"; None ignores the id.
std::string BasePath(IdFormat format, const std::string& inPath, const std::string& cutId,
                     const std::string& workName, std::time_t now)
{
    switch (format)
    {
    case IdFormat::CutID: return inPath + cutId + "_" + workName;
    case IdFormat::WW1:
    {
        const std::tm at = LocalTm(now);
        // The format prints the month with four digits.
        return inPath + fmt::sprintf("%s_WW1-%04d-%02d-%02d-%02d-%02d-%02d-", cutId, at.tm_mon + 1, at.tm_mday,
                                     at.tm_year + 1900, at.tm_hour, at.tm_min, at.tm_sec) +
               workName;
    }
    case IdFormat::None: break;
    }
    return inPath + workName;
}

// The lines carry no labels, so their order and the fixed entries must stay. From "A;B;C" field1
// is A and field2 is B, and field2 is listed first; "A;B" lacks a second ';' and leaves field2
// empty.
std::vector<std::string> RecordLines(const SEND_CONTEXT& context, const CTextFileHeader& header)
{
    const std::string& line = context.strDestinationLine;
    const size_t first = line.find(';');
    const size_t second = first == std::string::npos ? std::string::npos : line.find(';', first + 1);
    const std::string field1 = first == std::string::npos ? std::string() : line.substr(0, first);
    const std::string field2 = second == std::string::npos ? std::string() : line.substr(first + 1, second - first - 1);
    std::vector<std::string> lines = {context.strStationName,
                                      context.strUserName,
                                      header.Slug,
                                      "TEXT_PLACEHOLDER",
                                      field2,
                                      field1,
                                      "TEXT_PLACEHOLDER",
                                      "0",
                                      std::to_string(context.nUserNumber),
                                      std::to_string(static_cast<long long>(context.sendTime)),
                                      std::to_string(context.nStationNumber),
                                      "0",
                                      "KEYWORDS_PLACEHOLDER",
                                      context.strCommand};
    for (const std::string& user : header.User)
        lines.push_back(user);
    return lines;
}

bool SendRow(const SEND_CONTEXT& context, const CTextFileHeader& header, const std::string& sourcePath,
             const std::string& base, std::string& error)
{
    const size_t dot = sourcePath.find_last_of('.');
    const size_t separator = sourcePath.find_last_of("/\\");
    // A dot counts only after the last separator: "/in.box/cut" has no extension and gets ".wav".
    const bool bHasExtension = dot != std::string::npos && (separator == std::string::npos || dot > separator);
    std::string audioPath = base + (bHasExtension ? sourcePath.substr(dot) : std::string(".wav"));
    if (context.bLinkOriginal)
        audioPath = sourcePath;
    else if (!CopyNew(sourcePath, audioPath, error))
        return false;

    std::string text;
    header.GetHeaderText(text, false);
    if (!WriteText(base + ".txt", text + fmt::sprintf("[%s]\n", audioPath)))
    {
        error = fmt::sprintf("%s.txt could not be written.", base);
        return false;
    }
    std::string record;
    for (const std::string& line : RecordLines(context, header))
        record += line + "\r\n";
    // The record comes last, so when it appears the audio copy and story text are complete. If
    // writing it fails, the files already written stay.
    const std::string datPath = base + ".dat";
    if (!WriteText(datPath, record))
    {
        error = fmt::sprintf("%s could not be written.", datPath);
        return false;
    }
    // The first entry is the access time, left alone; the second sets the modification time to
    // publishTime.
    const timespec times[2] = {{0, UTIME_OMIT}, {context.publishTime, 0}};
    ::utimensat(AT_FDCWD, ResolvePath(datPath).c_str(), times, 0);
    return true;
}

std::string ArchivePath(const std::string& folder, const std::string& slug, const std::string& owner,
                        std::time_t sendTime)
{
    const std::tm at = LocalTm(sendTime);
    // WorkName turns dots in slug and owner into underscores, so dots in the file name separate
    // its parts. Seconds are not padded: 14:07:09 gives "14-07-9".
    return folder + WorkName(slug) + "." + WorkName(owner) + "." +
           fmt::sprintf("%02d-%02d-%d", at.tm_mon + 1, at.tm_mday, at.tm_year + 1900) + "." +
           fmt::sprintf("%02d-%02d-%d", at.tm_hour, at.tm_min, at.tm_sec) + ".txt";
}

bool WriteArchive(const std::string& path, const CTextFileHeader& header, const std::string& audioPath)
{
    std::string text;
    header.GetHeaderText(text, false);
    return WriteText(path, text + "\n" + fmt::sprintf("[%s]\n", audioPath));
}
} // namespace CaptureSend
