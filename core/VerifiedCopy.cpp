/*
 * Copies a file, and its companion if there is one, under temporary names and moves the copies
 * into place once they match their sources. A CopyLeg carries each file through copying, checking
 * and renaming, and both legs finish one stage before either enters the next. Afterwards leftover
 * temporaries are removed, the optional header is written, and the final result decides whether
 * the sources may go. The same procedure runs directly or on a detached thread.
 */
#include "core/VerifiedCopy.h"

#include "core/files/CFTPFile.h"
#include "core/CFileName.h"
#include "core/TextEncodings.h"
#include "platform/LocalFileCopy.h"
#include "platform/PathMap.h"

#include <fmt/printf.h>

#include <cstdio>
#include <sys/stat.h>
#include <thread>

namespace
{
const char* const kCopyFailed = "Failed to copy files:\nSource File: %s\nDestination File: %s\n";
const char* const kSizeMismatch = "Failed to copy files:\nSize mismatch after copy.\nSource File: %s\nDestination File: %s\n";
const char* const kDateMismatch =
    "Failed to copy files:\nDates mismatch after copy.\nSource File: %s\nDestination File: %s\n";
const char* const kHeaderFailed =
    "Failed to copy files:\nThe metadata could not be written.\nSource File: %s\nDestination File: %s\n";

// When the status cannot be read, bFound stays false and the other fields stay zero, so two
// missing files would look equal unless bFound is tested first.
struct FileStatus
{
    bool bFound = false;
    uint64_t size = 0;
    int64_t modified = 0;
    dev_t device = 0;
    ino_t inode = 0;
};

FileStatus ReadStatus(const std::string& path)
{
    FileStatus status;
    struct stat st{};
    if (::stat(ResolvePath(path).c_str(), &st) == 0)
        status = {true, static_cast<uint64_t>(st.st_size), static_cast<int64_t>(st.st_mtime), st.st_dev, st.st_ino};
    return status;
}

// Compares device and inode instead of path text, so a hard link or a symbolic link to the same
// file is recognised under another name. A missing file is never the same as anything.
bool SameFile(const std::string& a, const std::string& b)
{
    const FileStatus x = ReadStatus(a), y = ReadStatus(b);
    return x.bFound && y.bFound && x.device == y.device && x.inode == y.inode;
}

// An equal copy stands at the destination: another file of the same size and time.
bool EqualCopyAt(const std::string& source, const std::string& destination)
{
    const FileStatus s = ReadStatus(source), d = ReadStatus(destination);
    return s.bFound && d.bFound && s.size == d.size && s.modified == d.modified && !SameFile(source, destination);
}

std::string CompanionPath(const std::string& path)
{
    const CFileName name(path);
    return name.GetDirectory() + name.GetFileTitle() + ".mtx";
}

// Both the flag and the callback are needed, because calling an empty std::function throws.
void Show(const VERIFIED_COPY_JOB& job, const char* format, const std::string& source, const std::string& destination)
{
    if (job.bShowMessages && job.showMessage)
        job.showMessage(fmt::sprintf(format, source, destination));
}

// One file of the job on its way: source, final name and the temporary copy.
struct CopyLeg
{
    std::string source;
    std::string destination;
    // Names a file that Discard must remove; empty means that there is nothing to clean up.
    std::string temp;

    bool Copy(CFTPFile& files, const std::string& suffix)
    {
        temp = destination + suffix;
        if (suffix.empty() && !files.MakeTempName(temp))
        {
            // temp was filled with the destination's own path, so leaving it set could make
            // Discard delete the existing destination.
            temp.clear();
            return false;
        }
        if (CopyLocalFile(source, temp, false))
            return true;
        temp.clear(); // a failed copy removes what it started
        return false;
    }

    bool Verify(const VERIFIED_COPY_JOB& job) const
    {
        // Both files are read again from disk here. On a mismatch temp stays set, which leaves the
        // removal to Discard.
        const FileStatus s = ReadStatus(source), c = ReadStatus(temp);
        if (!s.bFound || !c.bFound || s.size != c.size)
        {
            Show(job, kSizeMismatch, source, destination);
            return false;
        }
        // Only the time check depends on writeHeader. The sizes must match in either case, since
        // the header is written after the rename.
        if (!job.writeHeader && s.modified != c.modified)
        {
            Show(job, kDateMismatch, source, destination);
            return false;
        }
        return true;
    }

    // rename(2) replaces the old destination in one step, so it is never missing in between.
    bool Finish()
    {
        if (::rename(ResolvePath(temp).c_str(), ResolvePath(destination).c_str()) != 0)
            return false;
        // The file now belongs to the destination, so the later Discard must find nothing to
        // remove.
        temp.clear();
        return true;
    }

    void Discard(CFTPFile& files)
    {
        if (!temp.empty())
            files.Remove(temp);
        temp.clear();
    }
};

bool CopyAndVerify(const VERIFIED_COPY_JOB& job, CFTPFile& files, CopyLeg& main, CopyLeg& companion,
                   bool bHasCompanion)
{
    // This exit shows no message. It still counts as a failure, so bDeleteSourceOnFailure can
    // remove the source if the existing destination has the same size and time.
    if (job.bSkipIfExists && files.FileExists(job.strDestination))
        return false;
    const bool bCopied = main.Copy(files, job.strTempSuffix) &&
                         (!bHasCompanion || companion.Copy(files, job.strTempSuffix));
    if (!bCopied)
    {
        Show(job, kCopyFailed, job.strSource, job.strDestination);
        return false;
    }
    // Verify has already shown its own message, so none is added here. Checking both legs before
    // the first rename keeps a bad companion from replacing the main file.
    if (!main.Verify(job) || (bHasCompanion && !companion.Verify(job)))
        return false;
    if (!main.Finish() || (bHasCompanion && !companion.Finish()))
    {
        Show(job, kCopyFailed, job.strSource, job.strDestination);
        return false;
    }
    return true;
}

void RemoveSourceIfDue(const VERIFIED_COPY_JOB& job, CFTPFile& files, bool bSucceeded, const CopyLeg& main,
                       const CopyLeg& companion, bool bHasCompanion)
{
    if (!(bSucceeded ? job.bDeleteSourceOnSuccess : job.bDeleteSourceOnFailure))
        return;
    // After a failure the source may be the only good copy: it goes only when an equal copy
    // stands at the destination. A source that is the destination itself always stays.
    for (const CopyLeg* leg : {&main, &companion})
    {
        if (leg == &companion && !bHasCompanion)
            break;
        // Leaving the loop, rather than skipping one leg, ties the companion to its main file:
        // when the main source stays, its companion source stays too.
        if (SameFile(leg->source, leg->destination) || (!bSucceeded && !EqualCopyAt(leg->source, leg->destination)))
            break;
        files.Remove(leg->source);
    }
}
} // namespace

bool VerifiedCopyThreadProc(const VERIFIED_COPY_JOB& job)
{
    CFTPFile files;
    // The source's extension decides, not the destination's.
    const bool bCompanionType = IsAudioExtensionEx(CFileName(job.strSource).GetExtension());
    CopyLeg main{job.strSource, job.strDestination, {}};
    CopyLeg companion;
    bool bHasCompanion = false;
    if (bCompanionType)
    {
        companion.source = CompanionPath(job.strSource);
        companion.destination = CompanionPath(job.strDestination);
        bHasCompanion = files.FileExists(companion.source);
    }

    bool bSucceeded = CopyAndVerify(job, files, main, companion, bHasCompanion);
    // Runs after success and failure alike. A leg that was renamed has an empty temp, so the call
    // does nothing for it.
    main.Discard(files);
    companion.Discard(files);
    if (bSucceeded)
    {
        // A companion left by the old destination would describe a file that is gone.
        if (bCompanionType && !bHasCompanion && files.FileExists(companion.destination))
            files.Remove(companion.destination);
        // A cut without the metadata it was meant to carry is not the copy asked for.
        if (job.writeHeader && !job.writeHeader(job.strDestination))
        {
            Show(job, kHeaderFailed, job.strSource, job.strDestination);
            // From here the job counts as failed, so RemoveSourceIfDue follows
            // bDeleteSourceOnFailure and demands an equal copy.
            bSucceeded = false;
        }
    }
    // Has to come last: it needs the final result, including that of the header, and the sources
    // must exist until the checks are done.
    RemoveSourceIfDue(job, files, bSucceeded, main, companion, bHasCompanion);
    return bSucceeded;
}

std::future<bool> StartVerifiedCopy(VERIFIED_COPY_JOB job)
{
    // The priority is set inside the task because it applies to the thread that runs it. An
    // exception thrown by the copy is stored in the future.
    std::packaged_task<bool()> task([job = std::move(job)] {
        SetCurrentThreadPriority(job.nPriority);
        return VerifiedCopyThreadProc(job);
    });
    // The future must be taken before the task is moved into the thread.
    std::future<bool> result = task.get_future();
    // No one joins this thread, and dropping the future does not block, so a caller that needs the
    // copy complete before the program ends must wait on the future.
    std::thread(std::move(task)).detach();
    return result;
}
