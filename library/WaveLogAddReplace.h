#pragma once

#include "audio/AudioMetadataSettings.h"

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

class CAudioFileHeader;

// What the user chose in the two choosers of Add or Replace.
struct ADD_REPLACE_REQUEST
{
    bool bAdd = true;
    std::string strSourcePath;
    std::string strDestinationFolder; // with its trailing separator
    std::string strDestinationName;
    bool bDeleteSource = false;
    bool bPreserveDestinationMetadata = false; // Replace only
    bool bReviewMetadata = false;
    // [MediaLog] "Add Function Creates Adds To Rotation".
    bool bAddsToRotation = false;
};

struct ADD_REPLACE_HOOKS
{
    std::function<void(const std::string& text, const std::string& caption)> Message;
    // A Yes/No question; true for Yes.
    std::function<bool(const std::string& text, const std::string& caption)> AskYesNo;
    // The metadata editor in review mode on the header, under the destination's name.
    std::function<void(CAudioFileHeader& header, const std::string& name)> Review;
    // Called on the copy's thread with the failure text; the copy waits for it to return.
    std::function<void(const std::string& message)> ShowCopyFailure;
    // Called on the copy's thread once the copy (and the removal of old versions) has ended.
    std::function<void(bool bCopied)> CopyDone;
    AUDIO_METADATA_SETTINGS metadataSettings;
};

// Add and Replace of the media log once the source and destination are chosen: settles an
// existing destination (replacing it, or adding the file as the next "-R##" cut of a rotation),
// prepares the metadata the copy carries, and starts the verified copy in the background.
//
// The old versions of a replaced cut go only after the new copy is verified in place, so a
// failed copy leaves the old cut playable.
class CWaveLogAddReplace
{
public:
    enum Result
    {
        kCopyStarted,
        kCancelled, // the user said No
        kRefused,   // a destination that is no file name, or a rotation that is full
    };
    static constexpr int kMaxRotationCuts = 99;

    CWaveLogAddReplace(ADD_REPLACE_REQUEST request, ADD_REPLACE_HOOKS hooks);

    Result Run();
    const std::string& GetDestinationPath() const { return m_strDestinationPath; }
    // True once the copy (and the removal of the old versions) ended well; valid after kCopyStarted.
    // Neither it nor this object waits for the copy when it goes.
    std::future<bool>& CopyResult() { return m_copy; }

private:
    bool SettleExistingDestination();
    bool AskToReplace();
    bool AddToRotation();
    void PrepareMetadata();
    void StartCopy();

    ADD_REPLACE_REQUEST m_request;
    ADD_REPLACE_HOOKS m_hooks;
    std::string m_strTitle;     // destination name without extension
    std::string m_strExtension; // the source's, with its point
    std::string m_strDestinationPath;
    std::string m_strExistingCut; // the first present of destination, .wav and .mp3
    std::string m_strRotationFile; // the ".rpl" the new cut joins after its copy, if any
    std::vector<std::string> m_oldVersions;
    std::shared_ptr<CAudioFileHeader> m_pHeader;
    bool m_bHeaderFromDestination = false;
    Result m_nResult = kCopyStarted;
    std::future<bool> m_copy;
};
