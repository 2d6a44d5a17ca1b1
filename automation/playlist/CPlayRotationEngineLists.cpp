// The rotation engine's lists: choosing the list of a name (a legacy ".rot" converted on the
// way), the pick of the entry after the marker, and the marker's move.
#include "automation/playlist/CPlayRotationEngine.h"

#include "audio/CAudioFileHeader.h"
#include "core/RotationList.h"
#include "platform/PathMap.h"
#include "platform/FileShare.h"
#include "platform/WriteFileReplacing.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <strings.h>
#include <sys/stat.h>

namespace
{

// A legacy ".rot" is not bounded by the list limit; this only keeps a stray huge file out.
constexpr size_t kMaxRotBytes = kRotHeaderBytes + kRotRecordBytes * 1000000;

// Through the file layer, so a station path (a drive letter, another letter case) is found.
bool Exists(const std::string& path)
{
    struct stat st{};
    return ::stat(ResolvePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool SameNoCase(const std::string& a, const std::string& b)
{
    return ::strcasecmp(a.c_str(), b.c_str()) == 0;
}

// Converts base.rot into base.rpl; false when the ".rot" cannot be read or the list written.
// The list is created exclusively: one that another workstation made (and may have advanced)
// meanwhile is used as it is.
bool ConvertRot(const std::string& base)
{
    CRotationListFile rot;
    std::string bytes;
    if (!rot.OpenOnce(base + ".rot", false) || !rot.ReadAll(bytes, kMaxRotBytes))
        return false;
    const int fd = OpenShared(base + ".rpl", O_RDWR | O_CREAT | O_EXCL, FileShare::Exclusive);
    if (fd < 0)
        return errno == EEXIST;
    const bool bWritten = ReplaceHeldFile(fd, base + ".rpl", ConvertRotToList(bytes));
    ::close(fd);
    return bWritten;
}

// A list never plays itself: its file name, or that name without its extension.
bool NamesList(const std::string& entry, const std::string& listPath)
{
    const size_t separator = listPath.find_last_of("\\/");
    const std::string fileName = separator == std::string::npos ? listPath : listPath.substr(separator + 1);
    std::string title = fileName;
    const size_t tail = fileName.size() > 4 ? fileName.size() - 4 : 0;
    const size_t dot = fileName.find('.', tail);
    if (dot != std::string::npos)
        title = fileName.substr(0, dot);
    return SameNoCase(entry, fileName) || SameNoCase(entry, title);
}

} // namespace

std::string CPlayRotationEngine::ChooseList(const std::string& base, std::string extension) const
{
    if (Exists(base + ".rpl"))
        extension = "rpl";
    else if (SameNoCase(extension, "rot"))
    {
        if (!Exists(base + ".rot") || !ConvertRot(base))
            return {};
        extension = "rpl";
    }
    if (!SameNoCase(extension, "rpl") && !SameNoCase(extension, "txt"))
        return {};
    const std::string list = base + "." + extension;
    return Exists(list) ? list : std::string();
}

int CPlayRotationEngine::AdvanceMarker(const std::string& path, bool bIgnoreValidity, const CTime* pWhen,
                                       bool bForPlay, int64_t, bool bAdvance, std::string* pListPath,
                                       std::string* pPath, HeaderPtr* pHeader, int* pFound, int* pValid,
                                       int* pInvalid, int nDepth)
{
    std::string scratchPath;
    HeaderPtr scratchHeader;
    int scratchFound = 0, scratchValid = 0, scratchInvalid = 0;
    pPath = pPath ? pPath : &scratchPath;
    pHeader = pHeader ? pHeader : &scratchHeader;
    pFound = pFound ? pFound : &scratchFound;
    pValid = pValid ? pValid : &scratchValid;
    pInvalid = pInvalid ? pInvalid : &scratchInvalid;
    if (pListPath)
        pListPath->clear();
    pPath->clear();
    pHeader->reset();
    *pFound = 1;
    *pInvalid = 0;

    std::string base, extension;
    SplitCutName(path, base, extension);
    base = AbsoluteBase(base, m_settings.strDefaultPlayPath);
    const std::string listPath = ChooseList(base, extension);
    if (listPath.empty())
        return 0;
    CRotationListFile list;
    if (!list.Open(listPath, bAdvance, m_nOpenRetryWaitMs))
        return 0;
    if (pListPath)
        *pListPath = listPath;
    std::string bytes;
    if (!list.ReadAll(bytes))
        return 0;
    const std::vector<std::string> lines = SplitRotationLines(bytes);
    if (!lines.empty() && !PassesFirstLineRule(lines.front()))
        return 0;
    const int nMarker = FindPlayNextMarker(lines);
    *pFound = *pValid = *pInvalid = 0;

    const int nLines = static_cast<int>(lines.size());
    int nChosen = -1;
    int result = 1;
    std::string entry;
    for (int j = nMarker + 1;; ++j)
    {
        if (j == nMarker || (nMarker < 0 && j == nLines))
            break;
        if (j == nLines)
        {
            j = 0;
            if (nMarker == 0)
                break;
        }
        if (!GetRotationEntry(lines[static_cast<size_t>(j)], entry) || NamesList(entry, listPath))
            continue;
        const int nResult = GetNextFile(m_settings.strDefaultPlayPath, entry, bIgnoreValidity, pWhen, bForPlay, true,
                                        bAdvance, nullptr, pPath, pHeader, pFound, pValid, pInvalid, nullptr, nDepth,
                                        nullptr);
        if (*pValid == 1)
        {
            nChosen = j;
            result = nResult;
            break;
        }
    }
    if (nChosen < 0)
    {
        pPath->clear();
        pHeader->reset();
        *pFound = 1;
        return 1;
    }
    // A pick that could not move the marker stands, but the timing log tells why the rotation
    // repeats.
    std::string error;
    if (bAdvance && !list.IsWritable())
        Timing("Rotation list in use, not advanced: " + listPath);
    else if (bAdvance && !list.Replace(BuildAdvancedList(lines, nMarker, nChosen), &error))
        Timing("Rotation list not advanced: " + listPath + ": " + error);
    return result;
}
