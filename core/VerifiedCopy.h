#pragma once

#include "platform/ThreadPriority.h"

#include <functional>
#include <future>
#include <string>

// The parameters of one verified copy of a local file. A media file other than WAV takes its
// ".mtx" companion (same folder and title) along.
struct VERIFIED_COPY_JOB
{
    std::string strSource;
    std::string strDestination;
    // Appended to the destination for the copy in progress (the audio library passes ".tmp");
    // empty asks for a free temporary name in the destination's folder.
    std::string strTempSuffix;
    bool bSkipIfExists = false;          // an existing destination makes the copy fail untouched
    bool bDeleteSourceOnSuccess = false; // the copy becomes a move
    bool bDeleteSourceOnFailure = false; // only while an equal copy is at the destination
    bool bShowMessages = false;
    // Writes the caller's metadata header into the finished destination and tells whether it
    // could; a failed write fails the copy. When given, the copy's time is not checked against
    // the source's, since the header changes the file.
    std::function<bool(const std::string& destination)> writeHeader;
    // Shows a failure to the user (task-modal); used only with bShowMessages.
    std::function<void(const std::string& message)> showMessage;
    int nPriority = kThreadPriorityNormal;
};

// Copies to a temporary name, checks size (and time) against the source, then renames over the
// destination, so a failed copy never costs the old destination. True when the destination (and
// the companion) are in place.
bool VerifiedCopyThreadProc(const VERIFIED_COPY_JOB& job);

// Runs the copy on a worker thread of its own, at the job's priority, with its own copy of the
// job; nothing has to wait for the result.
std::future<bool> StartVerifiedCopy(VERIFIED_COPY_JOB job);
