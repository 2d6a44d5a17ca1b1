#pragma once

#include "audio/IPlayRotationEngine.h"
#include "platform/CTime.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CAudioFileHeader;
class CAudioFileHeaderCache;

// The settings of [Automation] the engine follows; the application reads them at start-up.
struct ROTATION_ENGINE_SETTINGS
{
    int nPlayAgeMs = 30000;      // "infocache_play_age_limit" × 1000
    int nDisplayAgeMs = 300000;  // "infocache_display_age_limit" × 60000
    bool bLookForRot = false;    // "LookForRotAudioFiles"
    bool bLookForTxt = false;    // "LookForTxtAudioFiles"
    bool bLookForMp2 = true;     // "LookForMp2AudioFiles"
    bool bLookForMp3 = true;     // "LookForMp3AudioFiles" (also ".mp4" and ".3gp")
    bool bPlayWaveNameCodeCanStoreRotations = false;
    bool bUseWaveIfRotationIsInvalid = false;
    std::string strDefaultPlayPath; // "DefaultPlayPath", ending with a separator
};

// One file of a folder listing: its name as the folder holds it.
struct tagFIND_RECORD
{
    std::string strName;
};

// The listing of one folder that GetAudioFileFast looked into.
struct tagDIR_CACHE
{
    static constexpr size_t kBlockRecords = 1000;

    std::string strFolder;
    // Lower-case file name to its record, which a block owns.
    std::unordered_map<std::string, const tagFIND_RECORD*> files;
    std::vector<std::unique_ptr<std::vector<tagFIND_RECORD>>> blocks;
    uint64_t n64LastRead = 0; // 0: never read

    void Clear();
};

// Turns a cut name (30, JINGLE1, a path) into the audio file to play now: a single file of one
// of several types, or the next usable entry of a rotation list, whose play-next marker moves
// past the entry picked when asked. The marker lives in the list, so every workstation goes on
// where the last one left off. Validity (start, stop, allowed hours of the week) comes from the
// cut's header in the metadata cache. One engine serves the whole program, on the user-interface
// thread; it keeps no rotation state of its own.
class CPlayRotationEngine : public IPlayRotationEngine
{
public:
    using HeaderPtr = std::shared_ptr<CAudioFileHeader>;
    // Callers outside the engine allow this many nested lookups.
    static constexpr int kDefaultDepth = 10;

    CPlayRotationEngine(CAudioFileHeaderCache& cache, int nMaxListingAgeMs);
    ~CPlayRotationEngine() override;
    CPlayRotationEngine(const CPlayRotationEngine&) = delete;
    CPlayRotationEngine& operator=(const CPlayRotationEngine&) = delete;

    // The file for a name; see the class comment. Nonzero on success: a single file with a usable
    // header, or a rotation list that could be read (then found 1, and valid only when one of
    // its entries was usable). Optional outputs may be null.
    virtual int GetNextFile(const std::string& folder, const std::string& name, bool bIgnoreValidity,
                            const CTime* pWhen, bool bForPlay, bool bAllowRotations, bool bAdvance,
                            std::string* pListPath, std::string* pPath, HeaderPtr* pHeader, int* pFound,
                            int* pValid, int* pInvalid, bool* pFromRotation, int nDepth, std::string* pExtension);
    // Tests one audio file, then its alternate base + "_1"; 1 when either has a usable header.
    virtual int ResolveCut(const std::string& path, bool bIgnoreValidity, const CTime* pWhen, int64_t maxAgeMs,
                           std::string* pScratch, std::string* pPath, HeaderPtr* pHeader, int* pFound, int* pValid,
                           int* pInvalid);
    // ResolveCut for an audio file whose header the caller already holds from this engine's
    // lookup: the same answer without asking the metadata cache again. False, with nothing
    // written, when the held header cannot stand in for that lookup (a relative or rotation
    // name, no length, or not usable at the time, where the lookup would go on to the
    // alternate); the caller then looks the name up as usual.
    bool ResolveHeldCut(const std::string& path, const HeaderPtr& header, bool bIgnoreValidity, const CTime* pWhen,
                        std::string* pPath, HeaderPtr* pHeader, int* pFound, int* pValid, int* pInvalid) const;
    // Whether the cut may play at the time: within its start and stop dates, in an hour of the
    // week its day parts allow.
    bool IsValidAt(const CAudioFileHeader& header, const CTime& when) const;
    // Reads a rotation list, picks its next usable entry and, when asked, moves the marker.
    // Nonzero when the list was read.
    virtual int AdvanceMarker(const std::string& path, bool bIgnoreValidity, const CTime* pWhen, bool bForPlay,
                              int64_t maxAgeMs, bool bAdvance, std::string* pListPath, std::string* pPath,
                              HeaderPtr* pHeader, int* pFound, int* pValid, int* pInvalid, int nDepth);
    // GetNextFile that asks the folder listing first, so a name without files costs no disk access.
    int GetAudioFileFast(const std::string& folder, const std::string& name, bool bIgnoreValidity,
                         const CTime* pWhen, bool bForPlay, bool bAllowRotations, bool bAdvance,
                         std::string* pListPath, std::string* pPath, HeaderPtr* pHeader, int* pFound, int* pValid,
                         int* pInvalid, bool* pFromRotation, int nDepth, std::string* pExtension);
    // The file whose header GetAudioFileFast would ask for first, going by the folder's listing
    // alone: empty when the listing holds no file of the name, or a rotation list comes first
    // (only a lookup reads a list). For reading headers ahead of the lookups.
    std::string ListedCutPath(const std::string& folder, const std::string& name, bool bAllowRotations);
    // The folder's listing, read again when older than maxAgeMs.
    tagDIR_CACHE* GetpDirCache(const std::string& folder, int64_t maxAgeMs);
    void DeleteAllpDirCaches();

    // IPlayRotationEngine: the play engine's lookup plays the rotation on (advances it); a
    // person's choice only looks.
    int GetNextFile(const std::string& rotationPath, uint64_t now, std::string& path, HeaderPtr& header) override;
    int GetNextFileForChoice(const std::string& rotationPath, bool bIgnoreValidityDates, uint64_t now,
                             std::string& path, HeaderPtr& header) override;

    // The metadata cache the engine reads headers through; writers of headers go through it too.
    CAudioFileHeaderCache& HeaderCache() { return m_cache; }

    ROTATION_ENGINE_SETTINGS m_settings;
    int m_nMaxListingAgeMs;
    // The wall clock of validity tests when the caller gives no time, and the tick of listings.
    std::function<CTime()> Now;
    std::function<uint64_t()> TickMs;
    // A line for the timing log; none while the timing log is off.
    std::function<void(const std::string&)> TimingLine;
    // How long a refused open of a list waits before its second try.
    int m_nOpenRetryWaitMs = 50;

private:
    // One extension the lookups try, in the order they try them.
    struct EXTENSION_TRY
    {
        const char* extension;
        bool bRotation;
        bool bEnabled;
    };
    std::array<EXTENSION_TRY, 8> ExtensionTries(bool bAllowRotations) const;
    // A name as the fast lookup finds it: the folder its files lie in (the name's own folder
    // made absolute with the folder given), its title and extension in lower case, and that
    // folder's listing.
    struct LISTED_NAME
    {
        std::string folder;
        std::string title;
        std::string extension;
        const tagDIR_CACHE* pListing = nullptr;
    };
    LISTED_NAME FindListed(const std::string& folder, const std::string& name);
    // The file the listing holds for the name with the extension tried; null when none.
    static const tagFIND_RECORD* ListedFile(const LISTED_NAME& listed, const EXTENSION_TRY& attempt);
    // The first file ResolveCut asks the metadata cache for.
    std::string CutCandidate(const std::string& path) const;
    // A name's base made absolute with the folder given (or the default play folder).
    std::string AbsoluteBase(const std::string& base, const std::string& folder) const;
    // Reads the list (converting a ".rot" first); the chosen path, or empty for no list.
    std::string ChooseList(const std::string& base, std::string extension) const;
    void Timing(const std::string& line) const;
    CTime GetNow() const;
    uint64_t GetTick() const;

    CAudioFileHeaderCache& m_cache;
    std::unordered_map<std::string, std::unique_ptr<tagDIR_CACHE>> m_dirCaches;
    // The folder asked for last, as it was asked for, and its listing.
    std::string m_strLastListingFolder;
    tagDIR_CACHE* m_pLastListing = nullptr;
};

// Name splitting as the engine does it: base and extension (without the dot) at the last dot
// after the last separator.
void SplitCutName(const std::string& name, std::string& base, std::string& extension);
// A path with ':' anywhere or starting with a separator.
bool IsAbsoluteCutPath(const std::string& path);
