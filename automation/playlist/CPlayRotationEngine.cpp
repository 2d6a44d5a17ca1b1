// The rotation engine's lookups of a name: the eight file types in their order, and the test of
// one audio file with its alternate.
#include "automation/playlist/CPlayRotationEngine.h"

#include "audio/CAudioFileHeader.h"
#include "audio/CAudioFileHeaderCache.h"
#include "core/PathText.h"
#include "core/TickCount.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <strings.h>

namespace
{

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// An empty extension passes every test.
bool ExtensionIs(const std::string& extension, const char* wanted)
{
    return extension.empty() || ::strcasecmp(extension.c_str(), wanted) == 0;
}

// Null outputs point at scratch values, so the steps below can always write them.
struct OUTPUTS
{
    std::string path;
    CPlayRotationEngine::HeaderPtr header;
    int found = 0;
    int valid = 0;
    int invalid = 0;
};

// A cut's file split into base and extension as SplitCutName splits it, in place, with the folder
// a relative base is taken from: a lookup per cart comes here, and most paths are already the
// first name tried.
struct CUT_NAME
{
    // The three views point into the two strings passed in, so both must outlive this object and
    // stay unchanged while it is in use.
    CUT_NAME(const std::string& path, const std::string& defaultFolder)
    {
        const size_t dot = path.rfind('.');
        const size_t separator = LastSeparator(path);
        // A dot before the last separator belongs to a folder: "D:/v1.2/SPOT" has no extension.
        const bool bExtension = dot != std::string::npos && (separator == std::string::npos || dot > separator);
        base = std::string_view(path).substr(0, bExtension ? dot : path.size());
        extension = bExtension ? std::string_view(path).substr(dot + 1) : std::string_view();
        const bool bAbsolute = base.find(':') != std::string_view::npos || (!base.empty() && IsSeparator(base.front()));
        folder = bAbsolute ? std::string_view() : std::string_view(defaultFolder);
    }
    // The folder, the base, the suffix and the extension.
    std::string With(std::string_view suffix) const
    {
        // The suffix brings the dot with it: folder "D:/cuts/", base "SPOT" and extension "wav"
        // give "D:/cuts/SPOT.wav" for "." and "D:/cuts/SPOT_1.wav" for "_1.".
        std::string made;
        made.reserve(folder.size() + base.size() + suffix.size() + extension.size());
        return made.append(folder).append(base).append(suffix).append(extension);
    }

    std::string_view folder;
    std::string_view base;
    std::string_view extension;
};

} // namespace

// The outputs must be strings other than name, because base is written before the extension is cut
// from name. The dot itself goes to neither: "SPOT.wav" gives "SPOT" and "wav".
void SplitCutName(const std::string& name, std::string& base, std::string& extension)
{
    const size_t dot = name.rfind('.');
    const size_t separator = LastSeparator(name);
    if (dot != std::string::npos && (separator == std::string::npos || dot > separator))
    {
        base = name.substr(0, dot);
        extension = name.substr(dot + 1);
    }
    else
    {
        base = name;
        extension.clear();
    }
}

bool IsAbsoluteCutPath(const std::string& path)
{
    return path.find(':') != std::string::npos || (!path.empty() && IsSeparator(path.front()));
}

// The map holds bare pointers into the blocks, so the two are emptied together. The zero tick
// makes the next GetpDirCache read the folder again whatever age it is given.
void tagDIR_CACHE::Clear()
{
    files.clear();
    blocks.clear();
    n64LastRead = 0;
}

// The cache is kept by reference and must outlive the engine.
CPlayRotationEngine::CPlayRotationEngine(CAudioFileHeaderCache& cache, int nMaxListingAgeMs)
    : m_nMaxListingAgeMs(nMaxListingAgeMs), m_cache(cache)
{
}

CPlayRotationEngine::~CPlayRotationEngine() = default;

CTime CPlayRotationEngine::GetNow() const
{
    return Now ? Now() : CTime::GetCurrentTime();
}

uint64_t CPlayRotationEngine::GetTick() const
{
    return TickMs ? TickMs() : GetTickCount64Ms();
}

void CPlayRotationEngine::Timing(const std::string& line) const
{
    if (TimingLine)
        TimingLine(line);
}

// The order is the priority: for the bare name "30", "30.rpl" is tried before "30.wav" when
// rotations are allowed. Both lookups and ListedCutPath walk this one table, so a change of order
// here changes them together.
std::array<CPlayRotationEngine::EXTENSION_TRY, 8> CPlayRotationEngine::ExtensionTries(bool bAllowRotations) const
{
    return {{
        {"rpl", true, bAllowRotations},
        {"rot", true, bAllowRotations && m_settings.bLookForRot},
        {"wav", false, true},
        {"txt", true, bAllowRotations && m_settings.bLookForTxt},
        {"mp2", false, m_settings.bLookForMp2},
        {"mp3", false, m_settings.bLookForMp3},
        {"mp4", false, m_settings.bLookForMp3},
        {"3gp", false, m_settings.bLookForMp3},
    }};
}

std::string CPlayRotationEngine::AbsoluteBase(const std::string& base, const std::string& folder) const
{
    // The folder is joined as it is, so the caller must already have ended it with a separator.
    return IsAbsoluteCutPath(base) ? base : folder + base;
}

bool CPlayRotationEngine::IsValidAt(const CAudioFileHeader& header, const CTime& when) const
{
    // The start belongs to the period and the stop does not: at the exact stop time the cut is
    // already out.
    if (when < header.StartDateValue || when >= header.StopDateValue)
        return false;
    // Most cuts play in every hour of the week: their flags answer without the calendar, whose
    // conversion would be the dearest part of a lookup.
    if (!std::memchr(header.DayPartFlags.data(), 0, header.DayPartFlags.size()))
        return true;
    const std::tm local = when.Local();
    // Hours count from Sunday midnight: Wednesday 14:00 is 3 * 24 + 14 = 86 and Saturday 23:00 is
    // 167, so the flags need 168 entries.
    const int nIndex = (local.tm_wday % 7) * 24 + local.tm_hour;
    return header.DayPartFlags[static_cast<size_t>(nIndex)] != 0;
}

// Walks the extension table and returns the first attempt that answers, through AdvanceMarker for
// a list and ResolveCut for a single file. A call spends one level of nDepth and passes on the
// rest: with nDepth 0 it still looks the name up but hands -1 to AdvanceMarker, a depth this
// method itself refuses.
int CPlayRotationEngine::GetNextFile(const std::string& folder, const std::string& name, bool bIgnoreValidity,
                                     const CTime* pWhen, bool bForPlay, bool bAllowRotations, bool bAdvance,
                                     std::string* pListPath, std::string* pPath, HeaderPtr* pHeader, int* pFound,
                                     int* pValid, int* pInvalid, bool* pFromRotation, int nDepth,
                                     std::string* pExtension)
{
    OUTPUTS scratch;
    pPath = pPath ? pPath : &scratch.path;
    pHeader = pHeader ? pHeader : &scratch.header;
    pFound = pFound ? pFound : &scratch.found;
    pValid = pValid ? pValid : &scratch.valid;
    pInvalid = pInvalid ? pInvalid : &scratch.invalid;
    // Puts the outputs back to "nothing found". The list path and the extension are not touched
    // here.
    const auto fail = [&] {
        pPath->clear();
        pHeader->reset();
        *pFound = *pValid = *pInvalid = 0;
        if (pFromRotation)
            *pFromRotation = false;
        return 0;
    };
    if (name.empty() || nDepth < 0)
        return fail();
    --nDepth;
    if (pListPath)
        pListPath->clear();
    // Called only for its clearing; the returned 0 is dropped. Since this empties the path output
    // before name is split, name must not be the same string as *pPath.
    fail();

    std::string base, extension;
    SplitCutName(name, base, extension);
    std::string dir = folder;
    // AbsoluteBase adds no separator of its own, so the folder gets one here.
    if (dir.empty() || !IsSeparator(dir.back()))
        dir += '/';
    base = AbsoluteBase(base, dir);
    const int64_t maxAgeMs = bForPlay ? m_settings.nPlayAgeMs : m_settings.nDisplayAgeMs;

    const auto tries = ExtensionTries(bAllowRotations);
    for (const EXTENSION_TRY& attempt : tries)
    {
        // A name with an extension tries only its own type, and one with an extension outside the
        // table fails. A name without one goes through all enabled types.
        if (!attempt.bEnabled || !ExtensionIs(extension, attempt.extension))
            continue;
        // The extension is written as the table spells it, so "SPOT.WAV" is asked for as
        // "SPOT.wav".
        const std::string path = base + "." + attempt.extension;
        if (attempt.bRotation)
        {
            const int result = AdvanceMarker(path, bIgnoreValidity, pWhen, bForPlay, maxAgeMs, bAdvance, pListPath,
                                             pPath, pHeader, pFound, pValid, pInvalid, nDepth);
            // A list that was read ends the search even when none of its entries was usable, so
            // callers must look at *pValid as well. Otherwise the next type gets its turn, for
            // instance "30.wav" after "30.rpl".
            if (result && *pFound == 1)
            {
                // A list is reported as ".wav" only when the first setting is off and the second
                // is on; in the other cases its own extension is given.
                if (pExtension)
                    *pExtension = !m_settings.bPlayWaveNameCodeCanStoreRotations && m_settings.bUseWaveIfRotationIsInvalid
                                      ? std::string(".wav")
                                      : "." + std::string(attempt.extension);
                if (pFromRotation)
                    *pFromRotation = true;
                return result;
            }
        }
        else if (const int result = ResolveCut(path, bIgnoreValidity, pWhen, maxAgeMs, pListPath, pPath, pHeader,
                                               pFound, pValid, pInvalid))
        {
            if (pExtension)
                *pExtension = "." + std::string(attempt.extension);
            if (pFromRotation)
                *pFromRotation = false;
            return result;
        }
    }
    // Clears once more, since an attempt that did not count may have left values in the outputs.
    return fail();
}

int CPlayRotationEngine::ResolveCut(const std::string& path, bool bIgnoreValidity, const CTime* pWhen,
                                    int64_t maxAgeMs, std::string* pScratch, std::string* pPath, HeaderPtr* pHeader,
                                    int* pFound, int* pValid, int* pInvalid)
{
    OUTPUTS scratch;
    pPath = pPath ? pPath : &scratch.path;
    pHeader = pHeader ? pHeader : &scratch.header;
    pFound = pFound ? pFound : &scratch.found;
    pValid = pValid ? pValid : &scratch.valid;
    pInvalid = pInvalid ? pInvalid : &scratch.invalid;
    if (pScratch)
        pScratch->clear();
    // Cleared before path is read below, so path must not be the string behind pPath.
    pPath->clear();
    pHeader->reset();
    *pFound = *pValid = *pInvalid = 0;

    const CUT_NAME cut(path, m_settings.strDefaultPlayPath);
    // One time is taken for both names, so the cut and its alternate are judged at the same
    // moment.
    const CTime when = pWhen ? *pWhen : GetNow();
    int result = 0;
    // The second name is made only when the first does not answer: most cuts stop at the first.
    std::string candidate = cut.With(".");
    for (int nCandidate = 0; nCandidate < 2; ++nCandidate)
    {
        if (nCandidate == 1)
            candidate = cut.With("_1.");
        HeaderPtr header = m_cache.GetHeader(candidate, maxAgeMs);
        // A header without length counts as no file, and the alternate is tried.
        if (!header || header->LengthInMS == 0)
            continue;
        // Being found is enough for a result of 1. If "SPOT.wav" is out of date and "SPOT_1.wav"
        // is absent, the outputs keep the first file with found 1, valid 0 and invalid 1. If the
        // alternate is usable, it overwrites them all and invalid goes back to 0.
        result = 1;
        *pFound = 1;
        *pPath = candidate;
        *pHeader = header;
        *pInvalid = 0;
        if (!bIgnoreValidity && !IsValidAt(*header, when))
        {
            *pInvalid = 1;
            *pValid = 0;
            // An out-of-date first cut does not end the search, because its alternate may be
            // playable now.
            continue;
        }
        *pValid = 1;
        break;
    }
    return result;
}

std::string CPlayRotationEngine::CutCandidate(const std::string& path) const
{
    // Made by the same step as the first name in ResolveCut, so a header read ahead is stored
    // under the name the lookup will ask for.
    return CUT_NAME(path, m_settings.strDefaultPlayPath).With(".");
}

bool CPlayRotationEngine::ResolveHeldCut(const std::string& path, const HeaderPtr& header, bool bIgnoreValidity,
                                         const CTime* pWhen, std::string* pPath, HeaderPtr* pHeader, int* pFound,
                                         int* pValid, int* pInvalid) const
{
    // All refusals come before the first write, which keeps the caller's outputs untouched on
    // false.
    if (!header || header->LengthInMS == 0 || !IsAbsoluteCutPath(path))
        return false;
    // The name's own extension as SplitCutName takes it, read in place: the import and the lines
    // it placed come here once a line.
    const size_t dot = path.rfind('.');
    const size_t separator = LastSeparator(path);
    // A trailing dot, as in "SPOT.", leaves an empty extension, which GetNextFile would try
    // against all enabled types; such a name needs the full lookup.
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator) || dot + 1 == path.size())
        return false;
    const char* extension = path.c_str() + dot + 1;
    // Only a name whose own extension goes straight to the audio file test, as GetNextFile
    // would take it: no rotation type is tried before it.
    const auto tries = ExtensionTries(true);
    const auto attempt = std::find_if(tries.begin(), tries.end(), [extension](const EXTENSION_TRY& entry) {
        return ::strcasecmp(extension, entry.extension) == 0;
    });
    // Refuses an extension outside the table, a rotation list and an audio type that is switched
    // off.
    if (attempt == tries.end() || attempt->bRotation || !attempt->bEnabled)
        return false;
    if (!bIgnoreValidity && !IsValidAt(*header, pWhen ? *pWhen : GetNow()))
        return false;
    if (pPath)
        *pPath = path;
    if (pHeader)
        *pHeader = header;
    // Valid is 1 also when validity is ignored, as ResolveCut reports it.
    for (int* pValue : {pFound, pValid})
        if (pValue)
            *pValue = 1;
    if (pInvalid)
        *pInvalid = 0;
    return true;
}

// The time passed in is not used; validity is tested against GetNow. Results go to locals first,
// so path and header change only on success.
int CPlayRotationEngine::GetNextFile(const std::string& rotationPath, uint64_t, std::string& path, HeaderPtr& header)
{
    const CTime when = GetNow();
    std::string found;
    HeaderPtr pFoundHeader;
    int nValid = 0;
    GetNextFile(m_settings.strDefaultPlayPath, rotationPath, false, &when, true, true, true, nullptr, &found,
                &pFoundHeader, nullptr, &nValid, nullptr, nullptr, kDefaultDepth, nullptr);
    // A file found but not valid now counts as nothing to play.
    if (!nValid || !pFoundHeader)
        return 0;
    path = found;
    header = pFoundHeader;
    return 1;
}

int CPlayRotationEngine::GetNextFileForChoice(const std::string& rotationPath, bool bIgnoreValidityDates, uint64_t,
                                              std::string& path, HeaderPtr& header)
{
    const CTime when = GetNow();
    std::string found;
    HeaderPtr pFoundHeader;
    int nValid = 0;
    // Unlike the lookup for play, this passes false for bForPlay and bAdvance: headers may be as
    // old as the display age limit, and the marker is not asked to move.
    GetNextFile(m_settings.strDefaultPlayPath, rotationPath, bIgnoreValidityDates, &when, false, true, false, nullptr,
                &found, &pFoundHeader, nullptr, &nValid, nullptr, nullptr, kDefaultDepth, nullptr);
    // With validity dates ignored, ResolveCut sets valid to 1, so an expired single file can still
    // be chosen here.
    if (!nValid || !pFoundHeader)
        return 0;
    path = found;
    header = pFoundHeader;
    return 1;
}
