/*
 * Turns a fixed text, a file's contents or the current time into speech in a WAV file, using the
 * shared CTextToSpeech. Process does it all in one call: load the voice, get the text, remove the
 * old file, speak, unload and advance. The editor works on a copy of the fields, and a confirmed
 * edit is also remembered as the start values of new lines. Only the tagged record carries the
 * line's content; the legacy one is a placeholder.
 */
#include "commands/CCommandTextToWave.h"

#include "automation/AutomationServices.h"
#include "commands/PlayCommandServices.h"
#include "core/records/TaggedRecord.h"
#include "platform/CTime.h"
#include "platform/FileShare.h"
#include "platform/PathMap.h"
#include "platform/TextToSpeech.h"

#include <fmt/printf.h>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The field order matters: Edit fills this by position, and swapped fields of the same type would
// still compile.
struct LAST_TEXT_TO_WAVE
{
    int nSource = 0;
    std::string strText;
    int nDestination = 0;
    std::string strDestinationFile;
    int nSpeaker = 0;
};

LAST_TEXT_TO_WAVE& Last()
{
    static LAST_TEXT_TO_WAVE last;
    return last;
}

constexpr int kSkipType = 10;

// The whole file, opened so that no one may write it meanwhile; false when it cannot be read.
bool ReadSourceFile(const std::string& path, std::string& text)
{
    // A file that cannot be opened leaves the caller's text untouched, because the clearing comes
    // after this check.
    const int fd = OpenShared(path, O_RDONLY, FileShare::DenyWrite);
    if (fd < 0)
        return false;
    text.clear();
    char buffer[65536];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    // read gives 0 at the end of the file and a negative value on an error, so a failure halfway
    // returns false although text already holds the first part.
    return n == 0;
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix)
{
    // An empty prefix must not match, or ReplacePathPrefix would put the new prefix in front of
    // every path.
    if (prefix.empty() || text.size() < prefix.size())
        return false;
    // The casts to unsigned char are needed because tolower is undefined for negative char values,
    // which bytes above 127 can be.
    for (size_t n = 0; n < prefix.size(); ++n)
        if (std::tolower(static_cast<unsigned char>(text[n])) != std::tolower(static_cast<unsigned char>(prefix[n])))
            return false;
    return true;
}

} // namespace

CCommandTextToWave::CCommandTextToWave(const PLAY_COMMAND_SERVICES* pServices)
    : m_nSource(Last().nSource), m_strText(Last().strText), m_nDestination(Last().nDestination),
      m_strDestinationFile(Last().strDestinationFile), m_nSpeaker(Last().nSpeaker),
      m_pPlayServices(pServices)
{
}

// Rounds up near the end of a minute, then words the result. At 14:59:56 four seconds are added,
// the time becomes 15:00:00 and the o'clock source gives " 3 O'Clock".
std::string CCommandTextToWave::TimeText(int nSource, const CTime& now)
{
    // The last seconds of a minute announce the minute about to start.
    const CTime when = now.GetSecond() >= 55 ? now + (60 - now.GetSecond()) : now;
    const int nHour = when.GetHour();
    // Hour 0 becomes 12 and hour 13 becomes 1, while 12 stays 12. The suffix comes from the
    // 24-hour value, so midnight is 12 AM and noon 12 PM.
    const int nHour12 = nHour == 0 ? 12 : nHour > 12 ? nHour - 12 : nHour;
    const char* pszSuffix = nHour < 12 ? "AM" : "PM";
    switch (nSource)
    {
    case kSourceTimeHhMm:
        return fmt::sprintf("%2d:%2d %s", nHour12, when.GetMinute(), pszSuffix);
    case kSourceTimeOClock:
        return fmt::sprintf("%2d O'Clock", nHour12);
    case kSourceTimeMinutes:
        return fmt::sprintf("%2d minutes past the hour", when.GetMinute());
    default:
        return {};
    }
}

int CCommandTextToWave::Process(int nLine)
{
    CTextToSpeech& speech = CTextToSpeech::Instance();
    bool bLoaded = false;
    // A speaker outside -1 to 1 is replaced by the default voice for this run only; the member
    // keeps its value.
    const int nSpeaker = m_nSpeaker >= -1 && m_nSpeaker <= 1 ? m_nSpeaker : -1;
    if (m_bDone)
    {
        LogStart(nLine);
        int32_t nLoadedCode = 0;
        // The order of the two calls matters: no voice is loaded when GetInfo fails, and
        // LoadVoice's result is compared with the code from GetInfo. Only a match counts as
        // loaded, which also decides whether the voice is unloaded below.
        if (speech.GetInfo(nLoadedCode) == 0 && speech.LoadVoice(nSpeaker) == nLoadedCode)
        {
            bLoaded = true;
            std::string spoken;
            bool bHaveText = true;
            // An unreadable file clears bHaveText, so the existing destination file is neither
            // removed nor rewritten. A source value outside the known ones is spoken as plain
            // text.
            if (m_nSource == kSourceFile)
                bHaveText = ReadSourceFile(m_strText, spoken);
            else if (m_nSource >= kSourceTimeHhMm && m_nSource <= kSourceTimeMinutes)
                spoken = TimeText(m_nSource, Services().GetNow());
            else
                spoken = m_strText;
            if (bHaveText && m_nDestination != kDestinationAudioOutput)
            {
                // A stale announcement would be worse than none: the old file goes first.
                const std::string destination = ResolvePath(m_strDestinationFile);
                struct stat st{};
                if (::stat(destination.c_str(), &st) == 0)
                    std::remove(destination.c_str());
                // The result is not looked at. By now the old file is gone, and the deck moves on
                // either way.
                speech.TextToFile(spoken, destination, nSpeaker);
            }
        }
    }
    // Unloads with the same corrected speaker number that was loaded, and only after a successful
    // load, so the two calls stay paired.
    if (bLoaded)
        speech.UnloadVoice(nSpeaker);
    m_bDone = 1;
    if (m_pPlaylist)
        Advance();
    return 1;
}

int CCommandTextToWave::Edit(int*)
{
    const AUTOMATION_SERVICES& services = Services();
    CCommandTextToWaveDlg dialog;
    dialog.m_nSource = m_nSource;
    dialog.m_strText = m_strText;
    dialog.m_nDestination = m_nDestination;
    dialog.m_strDestinationFile = m_strDestinationFile;
    dialog.m_nSpeaker = m_nSpeaker;
    dialog.MessageBox = services.ShowMessage;
    // Browse stays empty when there is no chooser. The lambda captures this line, which is fine
    // because the dialog lives only within this call.
    if (m_pPlayServices && m_pPlayServices->ChooseAudioFile)
        dialog.Browse = [this](const std::string& prompt, const std::string& extension, std::string& path) {
            PLAY_FILE_CHOICE choice;
            choice.strPrompt = prompt;
            choice.strSettingsName = "TextToWaveSrceBrowseDlg";
            choice.strExtensions = extension;
            choice.bHideTextFiles = false;
            // The folder of the current name and the name; a name without a folder is taken whole.
            const size_t nSlash = path.find_last_of("\\/");
            // "D:\Texts\a.txt" splits into "D:\Texts\" and "a.txt". A name whose only separator is
            // its first character is also taken whole.
            if (nSlash != std::string::npos && nSlash > 0)
            {
                choice.strFolder = path.substr(0, nSlash + 1);
                choice.strName = path.substr(nSlash + 1);
            }
            else
                choice.strName = path;
            if (!m_pPlayServices->ChooseAudioFile(choice))
                return false;
            path = choice.strFolder;
            // Adds a separator only when a folder was chosen and lacks one: "D:/Texts" and "a.txt"
            // give "D:/Texts/a.txt", while an empty folder leaves the bare name.
            if (!path.empty() && path.back() != '\\' && path.back() != '/')
                path += '/';
            path += choice.strName;
            return true;
        };
    if (!services.RunEditor || !services.RunEditor(dialog))
        return 0;
    m_nSource = dialog.m_nSource;
    m_strText = dialog.m_strText;
    m_nDestination = dialog.m_nDestination;
    m_strDestinationFile = dialog.m_strDestinationFile;
    m_nSpeaker = dialog.m_nSpeaker;
    Last() = {m_nSource, m_strText, m_nDestination, m_strDestinationFile, m_nSpeaker};
    ClearUnknownItems();
    return 1;
}

void CCommandTextToWave::GetParameters(std::string& text, int)
{
    text.clear();
    if (Services().HideLogicParameters())
        return;
    switch (m_nSource)
    {
    case kSourceFile:
        text = fmt::sprintf("File: %s ", m_strText);
        break;
    case kSourceTimeHhMm:
        text = "Time: HH:MM AM/PM";
        break;
    case kSourceTimeOClock:
        text = "Time: HH o'clock";
        break;
    case kSourceTimeMinutes:
        text = "Time: MM past the hour";
        break;
    default:
        text = fmt::sprintf("String: %s ", m_strText);
        break;
    }
    text += m_nDestination == kDestinationAudioOutput ? std::string(" To Audio Output")
                                                      : fmt::sprintf(" To File: %s ", m_strDestinationFile);
    text += m_nSpeaker == 0 ? " Speaker: Kate" : m_nSpeaker == 1 ? " Speaker: Paul" : " Speaker: Default";
}

void CCommandTextToWave::ReplacePathPrefix(const std::string& oldPrefix, const std::string& newPrefix)
{
    // The comparison ignores case but the rest of the name keeps its own: with the old prefix
    // "C:\Old\", "c:\old\News.wav" becomes the new prefix followed by "News.wav".
    if (StartsWithNoCase(m_strDestinationFile, oldPrefix))
        m_strDestinationFile = newPrefix + m_strDestinationFile.substr(oldPrefix.size());
}

int CCommandTextToWave::ReadOldRecord(std::span<const uint8_t> data, int& position)
{
    // The whole record must be there before position moves; otherwise 0 is returned with position
    // unchanged. No field is read, since the record is only a placeholder.
    if (static_cast<size_t>(position) + kOldRecordSize > data.size())
        return 0;
    position += kOldRecordSize;
    return 1;
}

int CCommandTextToWave::WriteOldRecord(RecordBuffer& buffer, int& position)
{
    // The type word was written before this call, so it is overwritten in place, low byte first:
    // 10 becomes the bytes 10 and 0. The check on nStart keeps the index from going below the
    // buffer's start.
    const int nStart = ReserveOldRecord(buffer, position);
    // The type word just before the record.
    if (nStart >= 2)
    {
        buffer[static_cast<size_t>(nStart - 2)] = static_cast<uint8_t>(kSkipType & 0xFF);
        buffer[static_cast<size_t>(nStart - 1)] = static_cast<uint8_t>(kSkipType >> 8);
    }
    return 1;
}

int CCommandTextToWave::ReadTaggedRecord(std::span<const uint8_t> data, int& position, int, int end)
{
    m_nSource = 0;
    m_strText.clear();
    ClearUnknownItems();
    ReadTaggedItems(data, position, end, [this](uint16_t tag, std::span<const uint8_t> field, int& at) {
        switch (tag)
        {
        case kTagSource:
            // The cast through int16_t restores the sign: a value of -1 is written as 0xFFFF and
            // must come back as -1, not 65535.
            m_nSource = static_cast<int16_t>(ReadBufferWord(field, at));
            return true;
        case kTagText:
            m_strText = ReadBufferCString(field, at);
            return true;
        case kTagDestination:
            m_nDestination = static_cast<int16_t>(ReadBufferWord(field, at));
            return true;
        case kTagDestinationFile:
            m_strDestinationFile = ReadBufferCString(field, at);
            return true;
        default:
            return false;
        }
    });
    return 1;
}

int CCommandTextToWave::WriteTaggedRecord(RecordBuffer& buffer, int& position)
{
    const int nHead = BeginTaggedRecord(buffer, position);
    PutTaggedWord(buffer, position, kTagSource, static_cast<uint16_t>(m_nSource));
    PutTaggedString(buffer, position, kTagText, m_strText);
    PutTaggedWord(buffer, position, kTagDestination, static_cast<uint16_t>(m_nDestination));
    PutTaggedString(buffer, position, kTagDestinationFile, m_strDestinationFile);
    EndTaggedRecord(buffer, position, nHead);
    return 1;
}

const char* CCommandTextToWaveDlg::TextLabel(int nSource)
{
    return nSource == CCommandTextToWave::kSourceFile ? "&Filename:" : "&Text:";
}

bool CCommandTextToWaveDlg::OnOK()
{
    // An unknown source becomes the string source before the checks, so it too needs a text.
    if (m_nSource < 0 || m_nSource > 4)
        m_nSource = CCommandTextToWave::kSourceString;
    const char* pszError = nullptr;
    // The file name must contain a separator: "news.txt" is refused, "D:\news.txt" passes.
    if (m_nSource == CCommandTextToWave::kSourceFile &&
        (m_strText.empty() || m_strText.find_first_of("\\/") == std::string::npos))
        pszError = "You must specify the filename that you wish to have read spoken.";
    else if (m_nSource == CCommandTextToWave::kSourceString && m_strText.empty())
        pszError = "You must specify the text that you wish to be spoken.";
    if (pszError)
    {
        if (MessageBox)
            MessageBox(pszError, "Bad Parameter");
        return false;
    }
    // Time sources make their own text, so a leftover one is dropped, but only once the input has
    // been accepted.
    if (m_nSource >= CCommandTextToWave::kSourceTimeHhMm)
        m_strText.clear();
    return true;
}
