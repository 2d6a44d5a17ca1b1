/*
 * Changes the length of an audio cut by running an external processor on a backup copy. Start
 * checks the settings, reads the header, asks for the length, makes the backup and launches the
 * process; it then returns with the outcome still Running. OnProcessorEnded later swaps the new
 * file in and restores the metadata. Each way out goes through Finish, except destruction during a
 * run, which gives no notice.
 */
#include "library/ui/CStretchJob.h"

#include "audio/CAudioFileHeader.h"
#include "audio/CAudioFileHeaderCache.h"
#include "library/ui/CStretchDlg.h"
#include "platform/PathMap.h"
#include "ui/dialogs/CCopyFilesDlg.h"
#include "ui/dialogs/DialogResult.h"

#include <fmt/printf.h>

#include <QProcess>
#include <QStringList>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr const char* kFatal = "FATAL ERROR";

// m_paths and the settings hold paths as the program writes them, so ResolvePath is applied just
// before each system call. Code that already has a resolved path calls ::stat directly.
bool StatOf(const std::string& path, struct stat& st)
{
    return ::stat(ResolvePath(path).c_str(), &st) == 0;
}
} // namespace

CStretchJob::CStretchJob(StretchSqueeze::SETTINGS settings, CAudioFileHeaderCache& cache,
                         const std::string& userFolder, QObject* pParent)
    : QObject(pParent), m_settings(std::move(settings)), m_cache(cache), m_strUserFolder(userFolder)
{
}

CStretchJob::~CStretchJob()
{
    if (m_pProcess && m_pProcess->state() != QProcess::NotRunning)
    {
        // Disconnected before the kill, because waitForFinished would otherwise deliver the
        // finished signal to a job that is being destroyed.
        m_pProcess->disconnect(this);
        m_pProcess->kill();
        m_pProcess->waitForFinished();
        // Removed only after the process has ended, or it could go on writing. The original has
        // not been replaced at this point.
        std::remove(ResolvePath(m_paths.strWorking).c_str());
    }
}

void CStretchJob::Message(const std::string& text)
{
    if (m_hooks.MessageBox)
        m_hooks.MessageBox(text);
}

void CStretchJob::Fatal(const std::string& text)
{
    if (m_hooks.MessageBoxCaptioned)
        m_hooks.MessageBoxCaptioned(text, kFatal);
}

// The outcome is stored before the notice goes out, so GetOutcome already gives the final value
// inside the callback. Callers do nothing after this call.
void CStretchJob::Finish(Outcome outcome)
{
    m_outcome = outcome;
    if (m_onDone)
        m_onDone(outcome);
}

void CStretchJob::Start(const std::string& path, std::time_t jobTime)
{
    if (!m_settings.bAllow)
        return Finish(Outcome::NotAllowed);
    struct stat st{};
    if (m_settings.strProcessor.empty() || !StatOf(m_settings.strProcessor, st))
    {
        Fatal(fmt::sprintf("Stretch: Sorry we can't find\n%s", m_settings.strProcessor));
        return Finish(Outcome::NoProcessor);
    }
    // The header is held for the whole job: after the swap it is the source of the old cut's
    // metadata.
    m_pHeader = StatOf(path, st) ? m_cache.GetHeader(path, 0) : nullptr;
    if (!m_pHeader || m_pHeader->LengthInMS <= 0)
    {
        // Without a length there is no ratio to work from.
        Message(fmt::sprintf("Stretch: the length of\n%s\ncannot be read.", path));
        return Finish(Outcome::NoLength);
    }
    const int64_t nCurrentMs = m_pHeader->LengthInMS;
    CStretchDlg dialog;
    dialog.SetUiHooks(m_hooks);
    dialog.m_strFile = path;
    dialog.m_nCurrentLengthMs = nCurrentMs;
    dialog.m_nDesiredLengthMs = StretchSqueeze::ProposeLength(nCurrentMs, m_settings);
    if ((m_runDialog ? m_runDialog(dialog) : dialog.DoModal()) != IDOK)
        return Finish(Outcome::Cancelled);
    const int64_t nDesiredMs = dialog.m_nDesiredLengthMs;
    // This also guards against what was typed, since the dialog accepts its text unchecked. It
    // comes before the backup, so a refused length leaves no files behind.
    if (!StretchSqueeze::IsWithinTolerance(nCurrentMs, nDesiredMs, m_settings.dMaxPercent))
    {
        Message("Ratio exceeds maximum tolerance.");
        return Finish(Outcome::OutOfTolerance);
    }
    m_paths = StretchSqueeze::SplitPaths(path, m_settings.strBackupFolder, jobTime);
    // A name without an extension is worked on as its ".wav"; that must be the file measured.
    if (ResolvePath(m_paths.strOriginal) != ResolvePath(path))
    {
        Message(fmt::sprintf("Stretch: %s\nhas no extension; only a file with one can be stretched.", path));
        return Finish(Outcome::NoLength);
    }
    if (!CopyToBackup())
        return Finish(Outcome::BackupFailed);

    // QProcess emits no finished signal when the program cannot be started, so that case comes in
    // through errorOccurred. A crash raises both signals; the filter on FailedToStart leaves it to
    // finished, where it counts as exit code -1.
    m_pProcess = new QProcess(this);
    connect(m_pProcess, &QProcess::finished, this, [this](int nExitCode, QProcess::ExitStatus status) {
        OnProcessorEnded(true, status == QProcess::NormalExit ? nExitCode : -1);
    });
    connect(m_pProcess, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            OnProcessorEnded(false, -1);
    });
    QStringList arguments;
    // The processor reads the backup and writes the working file, so the original is not touched
    // while it runs. The arguments go over as a list without a shell, so spaces in paths need no
    // quoting.
    for (const std::string& argument :
         StretchSqueeze::ProcessorArguments(ResolvePath(m_paths.strBackup), ResolvePath(m_paths.strWorking),
                                            StretchSqueeze::TempoFactor(nCurrentMs, nDesiredMs)))
        arguments << QString::fromStdString(argument);
    m_pProcess->start(QString::fromStdString(ResolvePath(m_settings.strProcessor)), arguments);
}

// Returns true only when a backup matching the original is on disk. Start must not launch the
// processor otherwise, as the backup is both its input and the way back to the old cut.
bool CStretchJob::CopyToBackup()
{
    CCopyFilesDlg copy;
    copy.SetUiHooks(m_hooks);
    copy.SetSpaceCheck(1);
    copy.m_settings.strUserFolder = m_strUserFolder;
    copy.m_settings.GetFreeSpace = m_getFreeSpace;
    copy.m_strHeading = "Moving file to backup location.";
    copy.AddFile(m_paths.strOriginal, m_paths.strBackup, nullptr, 0, false);
    // Only the person's Cancel ends the job quietly; a copy refused for space or left
    // incomplete is reported by the check below.
    if (copy.DoModal() != IDOK || copy.m_nOutcome == CopyOutcome::Cancelled)
        return false;
    struct stat original{}, backup{};
    // Times are compared in whole seconds, so 100.9 and 100.2 count as equal. The copy must carry
    // over the modification time, or this check fails even for equal sizes.
    if (!StatOf(m_paths.strOriginal, original) || !StatOf(m_paths.strBackup, backup) ||
        original.st_size != backup.st_size || original.st_mtim.tv_sec != backup.st_mtim.tv_sec)
    {
        Fatal(fmt::sprintf("Stretch: Error copying original file to Backup location.\nFile sizes don't match.\n"
                           "Original Filename: %s\nBackup Filename: %s",
                           m_paths.strOriginal, m_paths.strBackup));
        return false;
    }
    return true;
}

void CStretchJob::OnProcessorEnded(bool bStarted, int nExitCode)
{
    // Lets only the first end report through; a later one would find the working file already
    // renamed or removed.
    if (m_outcome != Outcome::Running)
        return;
    const std::string working = ResolvePath(m_paths.strWorking);
    struct stat st{};
    const bool bWritten = bStarted && nExitCode == 0 && ::stat(working.c_str(), &st) == 0 && st.st_size > 0;
    // The new cut keeps the old one's permissions, a locked cut among them.
    struct stat original{};
    // Done before the rename, so the cut never appears under its own name with other permissions.
    // The mask drops the file type bits: 0100444 becomes 0444.
    if (bWritten && ::stat(ResolvePath(m_paths.strOriginal).c_str(), &original) == 0)
        ::chmod(working.c_str(), original.st_mode & 07777);
    // A failed rename is treated like a failed run: the working file is deleted and the original
    // stays in place.
    if (!bWritten || std::rename(working.c_str(), ResolvePath(m_paths.strOriginal).c_str()) != 0)
    {
        std::remove(working.c_str());
        Message(fmt::sprintf(bStarted ? "Stretch: the processor failed on\n%s\n(exit code %d). The file is "
                                        "unchanged; its backup is\n%s"
                                      : "Stretch: the processor could not be started for\n%s\n(%d). The file is "
                                        "unchanged; its backup is\n%s",
                             m_paths.strOriginal, nExitCode, m_paths.strBackup));
        return Finish(Outcome::ProcessorFailed);
    }
    // The processor writes audio only: the cut gets its descriptions, dates, intro and outro back.
    m_cache.RemoveFile(m_paths.strOriginal);
    m_pHeader->Write(m_paths.strOriginal, true, m_cache.GetMetadataSettings());
    m_cache.RemoveFile(m_paths.strOriginal);
    Finish(Outcome::Stretched);
}
