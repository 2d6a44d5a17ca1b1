/*
 * Hands the playlist command registry one maker for each video command type, or an empty maker for
 * each when no services are given. The makers capture the services pointer, not a copy, so the
 * services must live as long as a maker can be called.
 */
#include "automation/commands/CreatePlaylistCommand.h"
#include "automation/commands/CommandTypes.h"
#include "video/CCommandGetMedia.h"
#include "video/CCommandLoadTextDisplay.h"
#include "video/CCommandPause.h"
#include "video/CCommandPlayVideoFile.h"
#include "video/CCommandRecord.h"
#include "video/CCommandRecordVideoFile.h"
#include "video/VideoServices.h"

namespace
{

constexpr int kTypeGetMedia = 61;
constexpr int kTypeLoadTextDisplay = 67;
constexpr int kTypePause = 72;

// Serves the commands that need only the services to be built; the type number passed to the maker
// is ignored.
template <typename T>
PlaylistCommandMaker MakerOf(const VIDEO_SERVICES* pServices)
{
    return [pServices](int) { return std::make_unique<T>(*pServices); };
}

} // namespace

void RegisterVideoCommands(const VIDEO_SERVICES* pServices)
{
    if (!pServices)
    {
        // Must name the same eight types as the registrations below: one left out would keep a
        // maker that still points to the old services.
        for (int nType : std::initializer_list<int>{kTypePlayVideo, kTypePlayVideoLowLevel, kTypePlayVideoSegment, kTypeGetMedia,
                          kTypeLoadTextDisplay, kTypePause, CCommandRecord::kType,
                          CCommandRecordVideoFile::kType})
            RegisterPlaylistCommand(nType, {});
        return;
    }
    for (int nType : std::initializer_list<int>{kTypePlayVideo, kTypePlayVideoLowLevel, kTypePlayVideoSegment})
        RegisterPlaylistCommand(nType, [pServices](int nMadeType) {
            // Three types share one class, so the type number given at making time picks the mode;
            // a number that is neither low-level nor segment gives kModePlayVideo.
            auto pLine = std::make_unique<CCommandPlayVideoFile>(*pServices);
            pLine->SetMode(nMadeType == kTypePlayVideoLowLevel  ? CCommandPlayVideoFile::kModeLowLevel
                           : nMadeType == kTypePlayVideoSegment ? CCommandPlayVideoFile::kModeSegment
                                                                : CCommandPlayVideoFile::kModePlayVideo);
            return pLine;
        });
    RegisterPlaylistCommand(kTypeGetMedia, MakerOf<CCommandGetMedia>(pServices));
    RegisterPlaylistCommand(kTypeLoadTextDisplay, MakerOf<CCommandLoadTextDisplay>(pServices));
    RegisterPlaylistCommand(kTypePause, MakerOf<CCommandPause>(pServices));
    RegisterPlaylistCommand(CCommandRecord::kType, MakerOf<CCommandRecord>(pServices));
    RegisterPlaylistCommand(CCommandRecordVideoFile::kType, MakerOf<CCommandRecordVideoFile>(pServices));
}
