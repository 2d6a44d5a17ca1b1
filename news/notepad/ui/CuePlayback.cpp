/*
 * Finds the file for a story's cue and gets it playing, or hands it or a web address to the
 * desktop. Resolve looks for the file in up to three folders; Play tries it on a channel and, once
 * the silent tries are used up, follows the user's choice through FallbackPath and
 * OpenAudioExternally. No state is kept here: folders come from theApp, and the engine, dialogs
 * and desktop are reached through hooks in NOTEPAD_SERVICES, each tested before use because it may
 * be unset.
 */
#include "news/notepad/ui/CuePlayback.h"

#include "shell/app/CQVApp.h"
#include "audio/CAudioFileHeader.h"
#include "audio/CAudioObject.h"
#include "audio/IPlayRotationEngine.h"
#include "audio/ui/CAudioRetryExternalDlg.h"
#include "core/CFileName.h"
#include "core/PathText.h"
#include "core/TextEncodings.h"
#include "news/notepad/NotepadScript.h"
#include "news/notepad/ui/NotepadServices.h"
#include "platform/PathMap.h"

#include <QUrl>

#include <fmt/printf.h>

#include <filesystem>
#include <memory>

namespace CuePlayback
{

namespace
{

constexpr int kSilentTries = 3;

// An unset folder gives an empty result, which Resolve skips, rather than a bare file name that
// would be looked up somewhere unintended.
std::string InFolder(const std::string& folder, const CFileName& name)
{
    return folder.empty() ? std::string() : AppendBackslash(folder) + name.GetFileName();
}

} // namespace

std::string Resolve(const std::string& cuePath)
{
    NOTEPAD_SERVICES& services = NOTEPAD_SERVICES::Get();
    // Without an engine the answer is empty even for a file that exists, as this comes before any
    // folder is tried.
    IPlayRotationEngine* pEngine = services.RotationEngine ? services.RotationEngine() : nullptr;
    if (!pEngine)
        return {};
    const CFileName name(cuePath);
    for (const std::string& candidate : {InFolder(theApp.m_strAudioTempPath, name),
                                         InFolder(name.GetDirectory(), name),
                                         InFolder(theApp.m_strDefaultPlayPath, name)})
    {
        if (candidate.empty())
            continue;
        // A cut that lies in the folder tried is that file, unless its start and stop dates are
        // obeyed: then only the engine may pass it, so an out-of-date cut never goes on air.
        // Lists and folders are always the engine's.
        std::error_code error;
        const std::string extension = name.GetExtensionNoDot();
        const bool bList = CompareNoCase(extension, "rot") == 0 || CompareNoCase(extension, "rpl") == 0 ||
                           CompareNoCase(extension, "txt") == 0;
        // The error_code form keeps a missing or unreachable folder from throwing. ResolvePath
        // serves the check only; the caller gets the candidate as it was built.
        if (!bList && !theApp.m_bObeyStartAndStopDates &&
            std::filesystem::is_regular_file(ResolvePath(candidate), error))
            return candidate;
        std::string found;
        std::shared_ptr<CAudioFileHeader> pHeader;
        // An answer counts only when the engine returns non-zero and also names a file; otherwise
        // the next folder is tried.
        if (pEngine->GetNextFileForChoice(candidate, !theApp.m_bObeyStartAndStopDates, theApp.m_clock.Tick(), found,
                                          pHeader) != 0 &&
            !found.empty())
            return found;
    }
    return {};
}

std::string FallbackPath(const std::string& cuePath, int nButton)
{
    const CFileName name(cuePath);
    switch (nButton)
    {
    case CAudioRetryExternalDlg::IDC_LOCAL_CACHE: return AppendBackslash(theApp.m_strAudioTempPath) + name.GetFileName();
    case CAudioRetryExternalDlg::IDC_ORIGINAL_PATH: return name.GetDirectory() + name.GetFileName();
    case CAudioRetryExternalDlg::IDC_DEFAULT_PATH:
        return AppendBackslash(theApp.m_strDefaultPlayPath) + name.GetFileName();
    // Any other button, Forget included, gives an empty path, which Play takes as giving up.
    default: return {};
    }
}

int OpenAudioExternally(const std::string& path)
{
    const std::string extension = CFileName(path).GetExtensionNoDot();
    // Checked before the hand-over, so a cue that names a program or a document is not launched.
    if (!(IsAudioExtension(extension) || CompareNoCase(extension, "wav") == 0 ||
          CompareNoCase(extension, "avi") == 0))
        return NotepadScript::kNoAssociation;
    NOTEPAD_SERVICES& services = NOTEPAD_SERVICES::Get();
    return services.ShellOpen ? services.ShellOpen(path) : NotepadScript::kNoAssociation;
}

Outcome Play(CAudioObject& channel, std::string& file, const std::string& cuePath)
{
    NOTEPAD_SERVICES& services = NOTEPAD_SERVICES::Get();
    int nTries = 1;
    for (;;)
    {
        if (channel.Open(file))
        {
            if (channel.Play())
                return Outcome::Played;
            // The file opened but did not start, so it is released before the next try opens
            // again.
            channel.Eject();
        }
        // The first failure raises nTries to 2 and the second to 3, both silently. The third asks,
        // and so does every later failure, since nTries never goes down.
        if (nTries < kSilentTries)
        {
            ++nTries;
            continue;
        }
        // Without a dialog the answer is Forget, which ends the loop instead of repeating it for
        // ever.
        const int nButton = services.RetryDialog ? services.RetryDialog(file) : CAudioRetryExternalDlg::IDC_FORGET;
        if (nButton == CAudioRetryExternalDlg::kTryAgain)
        {
            ++nTries;
            continue;
        }
        // Built from the original cue, not from file, so the choices stay the same after an
        // earlier fall-back has failed.
        const std::string fallback = FallbackPath(cuePath, nButton);
        if (fallback.empty())
            return Outcome::Forgotten;
        file = fallback;
        const int nError = OpenAudioExternally(file);
        if (nError == 0)
            return Outcome::External;
        if (services.MessageBox)
            services.MessageBox(NotepadScript::ShellOpenErrorText(nError, file), "ERROR");
        // The desktop did not take it either, so the loop goes round and tries the fall-back file
        // on the channel.
        ++nTries;
    }
}

int OpenWebAddress(const std::string& text)
{
    QString address = QString::fromStdString(text).trimmed();
    // Without a scheme QUrl would read the text as a relative path with no host, and the test
    // below would refuse it.
    if (address.startsWith("www.", Qt::CaseInsensitive))
        address.prepend("http://");
    const QUrl url(address, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != "http" && scheme != "https"))
        return NotepadScript::kNoAssociation;
    NOTEPAD_SERVICES& services = NOTEPAD_SERVICES::Get();
    return services.ShellOpen ? services.ShellOpen(url.toString().toStdString()) : NotepadScript::kNoAssociation;
}

void ReportNotFound(const std::string& cuePath)
{
    NOTEPAD_SERVICES& services = NOTEPAD_SERVICES::Get();
    if (services.MessageBox)
        services.MessageBox(fmt::sprintf("We can't find the file:\n%s\nAborting.", cuePath), "ERROR File Not Found");
}

} // namespace CuePlayback
