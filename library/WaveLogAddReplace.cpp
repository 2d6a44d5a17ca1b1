#include "library/WaveLogAddReplace.h"

#include "audio/CAudioFileHeader.h"
#include "core/PathText.h"
#include "core/RotationList.h"
#include "core/VerifiedCopy.h"
#include "platform/PathMap.h"

#include <fmt/printf.h>

#include <filesystem>
#include <system_error>
#include <thread>

namespace
{
// Station paths are looked up as the copy resolves them: drive letters mapped, letter case as found.
bool Exists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::exists(ResolvePath(path), error);
}

std::string ExtensionOf(const std::string& name)
{
    const size_t point = name.rfind('.');
    return point == std::string::npos ? "" : name.substr(point);
}

std::string FolderOf(const std::string& path)
{
    const size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? "" : path.substr(0, separator + 1);
}

constexpr const char* kReplaceQuestion =
    "Warning.  The filename you selected from the source\nalready exists in the destination folder\nas a WAV, mp2, "
    "or mp3, any or all of the above.\n\nWe will delete all these old versions of this filename\nout of the "
    "destination and replace it with\n%s  from %s\n\nReplace file ?";
constexpr const char* kAddQuestion =
    "Warning.  The file\n%s\nor %s\nalready exists.\nAre you sure you want to REPLACE the file?\nWe can "
    "automatically add this to a *.RPL rotation file \nwith the same name, and automatically rename this cut "
    "name\nby adding -R## to the audio cut name when we add it, \nbut this feature is currently disabled, and must "
    "be \nturned on by administrator.   \nIf you proceed we will replace the OLD file \nwith this new version of the "
    "audio.   Proceed Y/N";

// A new list starts with the cut that was already there, so that the rotation holds every cut of
// the name; the source may lie outside the library or be deleted after the copy. The list is
// held like the rotation engine holds it, so a deck advancing it meanwhile loses nothing.
// Runs on the copy's thread, so it touches nothing of the command object.
bool AppendRotationLine(const std::string& rotation, const std::string& existingCut, const std::string& newCut)
{
    return AppendRotationEntry(rotation, newCut, existingCut);
}

// A name the copy can take: no wildcard, no path, and a title before any extension.
bool IsPlainFileName(const std::string& name)
{
    const std::string title = GetFileTitleFromPath(name);
    return !title.empty() && title != "." && title != ".." && name.find_first_of("*?/\\:") == std::string::npos;
}
} // namespace

CWaveLogAddReplace::CWaveLogAddReplace(ADD_REPLACE_REQUEST request, ADD_REPLACE_HOOKS hooks)
    : m_request(std::move(request)), m_hooks(std::move(hooks)), m_pHeader(std::make_shared<CAudioFileHeader>())
{
    if (!m_hooks.Message)
        m_hooks.Message = [](const std::string&, const std::string&) {};
    if (!m_hooks.AskYesNo)
        m_hooks.AskYesNo = [](const std::string&, const std::string&) { return false; };
    m_strTitle = GetFileTitleFromPath(m_request.strDestinationName);
    m_strExtension = ExtensionOf(GetFileNameFromPath(m_request.strSourcePath));
    m_strDestinationPath = m_request.strDestinationFolder + m_strTitle + m_strExtension;
}

CWaveLogAddReplace::Result CWaveLogAddReplace::Run()
{
    // A folder confirmed without a file, or the chooser's "*.wav", names no cut to copy to.
    if (!IsPlainFileName(m_request.strDestinationName))
    {
        m_hooks.Message(fmt::sprintf("\"%s\" is not a file name.\nPlease choose or type the name of the "
                                     "destination file.",
                                     m_request.strDestinationName),
                        "Error");
        return kRefused;
    }
    if (!SettleExistingDestination())
        return m_nResult;
    PrepareMetadata();
    StartCopy();
    return kCopyStarted;
}

bool CWaveLogAddReplace::SettleExistingDestination()
{
    const std::string base = m_request.strDestinationFolder + m_strTitle;
    for (const std::string& candidate : {m_strDestinationPath, base + ".wav", base + ".mp3"})
        if (m_strExistingCut.empty() && Exists(candidate))
            m_strExistingCut = candidate;
    if (m_strExistingCut.empty())
        return true;
    if (m_request.bAdd && m_request.bAddsToRotation)
        return AddToRotation();
    return AskToReplace();
}

bool CWaveLogAddReplace::AskToReplace()
{
    const std::string base = m_request.strDestinationFolder + m_strTitle;
    const std::string question =
        m_request.bAdd ? fmt::sprintf(kAddQuestion, base + ".wav", base + ".mp3")
                       : fmt::sprintf(kReplaceQuestion, GetFileNameFromPath(m_request.strSourcePath),
                                      FolderOf(m_request.strSourcePath));
    if (!m_hooks.AskYesNo(question, "Error"))
    {
        m_nResult = kCancelled;
        return false;
    }
    if (!m_request.bAdd && m_request.bPreserveDestinationMetadata)
    {
        m_pHeader->Read(m_strExistingCut, m_hooks.metadataSettings);
        m_bHeaderFromDestination = true;
    }
    // The destination itself is renamed over; its companion sidecar is the copy's own unless the
    // new cut is a WAV.
    for (const std::string& old : {base + ".wav", base + ".mp3", base + ".mtx"})
        if (CompareNoCase(old, m_strDestinationPath) != 0 && (old != base + ".mtx" || m_strExtension == ".wav"))
            m_oldVersions.push_back(old);
    return true;
}

bool CWaveLogAddReplace::AddToRotation()
{
    if (!m_hooks.AskYesNo("The audio cut with that name already exists.\nWould you like to add this as a cut "
                          "number,\nand add this as a rotation?",
                          ""))
    {
        m_hooks.Message("Sorry we can't add this file because\nthe file already exists in the destination.\nIf you "
                        "wish to replace the destination audio\nuse the Replace function instead of the Add "
                        "function.",
                        "Error");
        m_nResult = kCancelled;
        return false;
    }
    // Cut numbers go between the title and the source's extension, whatever its length or none.
    const std::string base = m_request.strDestinationFolder + m_strTitle;
    const std::string& extension = m_strExtension;
    std::string free;
    for (int n = 2; n <= kMaxRotationCuts && free.empty(); ++n)
    {
        const std::string candidate = fmt::sprintf("%s-R%02d%s", base, n, extension);
        if (!Exists(candidate))
            free = candidate;
    }
    if (free.empty())
    {
        m_hooks.Message("Sorry your rotation already has 99 cuts in it, please delete out some old files from the "
                        "rotation and try again later.",
                        "Error");
        m_nResult = kRefused;
        return false;
    }
    m_strDestinationPath = free;
    // The list names the new cut only once the copy has put it in place.
    m_strRotationFile = base + ".rpl";
    return true;
}

void CWaveLogAddReplace::PrepareMetadata()
{
    if (!m_bHeaderFromDestination)
        m_pHeader->Read(m_request.strSourcePath, m_hooks.metadataSettings);
    if (m_pHeader->Description.empty())
        m_pHeader->Description = GetFileTitleFromPath(m_request.strSourcePath);
    if (m_request.bReviewMetadata && m_hooks.Review)
        m_hooks.Review(*m_pHeader, m_strTitle + m_strExtension);
}

void CWaveLogAddReplace::StartCopy()
{
    VERIFIED_COPY_JOB job;
    job.strSource = m_request.strSourcePath;
    job.strDestination = m_strDestinationPath;
    job.strTempSuffix = ".tmp";
    job.bDeleteSourceOnSuccess = m_request.bDeleteSource;
    job.bShowMessages = static_cast<bool>(m_hooks.ShowCopyFailure);
    job.showMessage = m_hooks.ShowCopyFailure;
    job.writeHeader = [header = m_pHeader, settings = m_hooks.metadataSettings](const std::string& destination) {
        return header->Write(destination, true, settings);
    };
    // The copy runs on a thread of its own that nothing joins: the command, and the window that
    // ran it, go on at once and may be gone before the copy ends.
    auto result = std::make_shared<std::promise<bool>>();
    m_copy = result->get_future();
    std::thread([job = std::move(job), old = m_oldVersions, result, done = m_hooks.CopyDone,
                 failure = m_hooks.ShowCopyFailure, rotation = m_strRotationFile, existing = m_strExistingCut] {
        bool bCopied = VerifiedCopyThreadProc(job);
        if (bCopied && !rotation.empty() && !AppendRotationLine(rotation, existing, job.strDestination))
        {
            if (failure)
                failure(fmt::sprintf("Can't open RPL file.\n%s\nThe cut %s was copied but is not in the rotation.",
                                     rotation, job.strDestination));
            bCopied = false;
        }
        if (bCopied)
            for (const std::string& path : old)
            {
                std::error_code error;
                std::filesystem::remove(ResolvePath(path), error);
            }
        if (done)
            done(bCopied);
        result->set_value(bCopied);
    }).detach();
}
