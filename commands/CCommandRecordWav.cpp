/*
 * Launches an outside recorder for a playlist line and keeps the line's file, length and audio
 * card editable and stored. Process turns the stored path into a writable file name, starts the
 * program and finishes in the same call, without waiting for the recording. Edit repeats the
 * dialog until its checks pass, then copies the entries into the line and into a shared template
 * from which new lines start. The card is held as one character for a zero-based index, while the
 * dialog, the log and the recorder count from 1, so conversions between them add or subtract one.
 */
#include "commands/CCommandRecordWav.h"

#include "automation/AutomationServices.h"
#include "commands/CCommandRun.h"
#include "commands/CRecordingLine.h"
#include "commands/CommandTexts.h"
#include "commands/PlayCommandServices.h"
#include "commands/RecordNames.h"
#include "core/records/TaggedRecord.h"
#include "platform/PathMap.h"

#include <fmt/printf.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <thread>

namespace
{
// One card character has 10 digits and 26 letters to choose from, which gives 36 cards.
constexpr int kCards = 36;

// The values last confirmed in the editor; the constructor copies them into a new line.
struct AUTO_RECORD_TEMPLATE
{
    std::string strPath;
    std::string strLength = "000010";
    char cCard = '0';
};

// The static is built on first use and shared by all lines for the rest of the run.
AUTO_RECORD_TEMPLATE& Template()
{
    static AUTO_RECORD_TEMPLATE fields;
    return fields;
}

// The leading digits as a number; none give 0.
int LeadingNumber(const std::string& text)
{
    int value = 0;
    for (const char c : text)
    {
        // The bound is tested before multiplying, so value is at most 100000000 here and the
        // result at most 1000000009, which fits a 32-bit int. Digits beyond that are ignored.
        if (c < '0' || c > '9' || value > 100000000)
            break;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Gives nullptr for an errno without its own text; Process then shows no message box and leaves it
// at the log entry.
const char* SpawnErrorText(int nError)
{
    switch (nError)
    {
    case ENOENT:
        return "AutoRec Error:\nFile or path is not found";
    case E2BIG:
        return "AutoRec Error:\nArgument list exceeds 1024 bytes";
    case ENOEXEC:
        return "AutoRec Error:\nSpecified file is not executable or has invalid executable-file format";
    case ENOMEM:
        return "AutoRec Error:\nNot enough memory is available to execute new process";
    case EINVAL:
        return "AutoRec Error:\nMode argument is invalid";
    default:
        return nullptr;
    }
}

} // namespace

CCommandRecordWav::CCommandRecordWav(const PLAY_COMMAND_SERVICES* pServices)
    : m_strPath(Template().strPath), m_strLength(Template().strLength), m_cCard(Template().cCard),
      m_pPlayServices(pServices)
{
}

// Zero-based: '0' gives 0, 'B' or 'b' gives 11. Any other character, a zero byte included, falls
// back to the first card.
int CCommandRecordWav::DecodeCardIndex(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    return 0;
}

// Clamps instead of failing: a negative index gives '0', and anything above 35 gives 'Z'.
char CCommandRecordWav::EncodeCardIndex(int nIndex)
{
    if (nIndex < 0)
        return '0';
    if (nIndex <= 9)
        return static_cast<char>('0' + nIndex);
    return static_cast<char>('A' + std::min(nIndex, kCards - 1) - 10);
}

std::string CCommandRecordWav::TimedName(const std::string& path, int nHour, int nMinute, int nSecond)
{
    // The marker must stand directly before the last dot, in capitals and with something in front
    // of it: "rec/AUTO!!.wav" at 14:05:09 becomes "rec/140509.wav". A path without a dot comes
    // back unchanged.
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return path;
    std::string rest = path.substr(0, dot);
    const std::string extension = path.substr(dot);
    if (rest.size() > 6 && rest.ends_with("AUTO!!"))
        rest = fmt::sprintf("%s%02d%02d%02d", rest.substr(0, rest.size() - 6), nHour, nMinute, nSecond);
    return rest + extension;
}

std::string CCommandRecordWav::RecordedPath(const std::string& name, const std::string& homeFolder)
{
    // A leading slash, a double backslash or a drive letter with its colon makes the name
    // absolute.
    const bool bAbsolute = name.starts_with('/') || name.starts_with("\\\\") || (name.size() >= 2 && name[1] == ':');
    if (bAbsolute)
        return ResolvePath(name);
    // Leading separators are dropped and none is put in, so homeFolder has to end with one:
    // "\take.wav" becomes the home folder followed by "take.wav".
    const size_t start = name.find_first_not_of("\\/");
    return ResolvePath(homeFolder + (start == std::string::npos ? std::string() : name.substr(start)));
}

int CCommandRecordWav::Process(int nLine)
{
    const AUTOMATION_SERVICES& services = Services();
    // m_bDone is set while the line is idle, so the start is logged and timed once per run.
    if (m_bDone)
    {
        LogStart(nLine);
        m_LineStartTime = services.GetNow();
        m_bDone = 0;
    }
    const CTime now = services.GetNow();
    const std::string home = services.GetHomeFolder();
    const std::string first = RecordedPath(TimedName(m_strPath, now.GetHour(), now.GetMinute(), now.GetSecond()), home);
    const size_t dot = first.rfind('.');
    // The fallback name puts "_1" before the extension: "a.wav" becomes "a_1.wav". A slash after
    // the last dot means the dot belongs to a folder, so "/x.y/take" becomes "/x.y/take_1".
    const std::string second = dot == std::string::npos || first.find('/', dot) != std::string::npos
                                   ? fmt::sprintf("%s_%u", first, 1u)
                                   : fmt::sprintf("%s_%u%s", first.substr(0, dot), 1u, first.substr(dot));
    const int nCard = DecodeCardIndex(m_cCard) + 1;
    std::string name = first;
    // The second test assigns as it checks: name stays at the first choice if that can be written
    // and otherwise becomes the fallback. Only when both fail is nothing started.
    if (!CanWriteRecordFile(name, true) && !CanWriteRecordFile(name = second, true))
        LogEvent(nLine, fmt::sprintf("Could not open %s", first), 1);
    else
    {
        LogEvent(nLine,
                 fmt::sprintf("Starting recording Filename: %s, LengthInSeconds: %s, RecordingAudioDevice: %d", name,
                              m_strLength, nCard),
                 1);
        LogAudioInDevices(*this, nLine, m_pPlayServices);
        // A length below the minimum, or one without leading digits, is raised to three seconds in
        // the line itself, so the change outlasts this run.
        if (LeadingNumber(m_strLength) < kMinLengthSeconds)
            m_strLength = "000003";
        // The recorder gets the file, the length text and the one-based card as separate arguments
        // and starts in the home folder.
        const int nError =
            StartOutsideProgram(m_pPlayServices, {home + "record", name, m_strLength, std::to_string(nCard)}, home);
        if (nError != 0)
        {
            LogEvent(nLine, "Could not spawn the recorder.", 1);
            if (const char* pszText = SpawnErrorText(nError))
                services.Message(pszText, "");
        }
    }
    // Failed starts come through here too, so an unwritable file or a missing recorder does not
    // hold up the playlist.
    std::this_thread::yield();
    m_bDone = 1;
    Advance();
    return 1;
}

int CCommandRecordWav::Edit(int*)
{
    const AUTOMATION_SERVICES& services = Services();
    CCommandRecordWaveDlg dialog;
    dialog.SetPath(m_strPath);
    dialog.m_strLength = m_strLength;
    dialog.m_strCard = std::to_string(DecodeCardIndex(m_cCard) + 1);
    dialog.MessageBox = services.ShowMessage;
    dialog.ChooseFolder = services.ChooseFolder;
    // The dialog object outlives the loop, so a refused check reopens it with the user's entries
    // still in place. Cancelling leaves the line and the template untouched.
    do
    {
        if (!services.RunEditor || !services.RunEditor(dialog))
            return 0;
    } while (!dialog.CheckAfterClose());
    // CheckAfterClose has already limited the number to 1..36, so "12" becomes index 11 and is
    // stored as 'B'.
    m_cCard = EncodeCardIndex(LeadingNumber(dialog.m_strCard) - 1);
    m_strPath = dialog.FullName();
    m_strLength = dialog.m_strLength.substr(0, kMaxLength);
    Template() = {m_strPath, m_strLength, m_cCard};
    return 1;
}

void CCommandRecordWav::GetParameters(std::string& text, int)
{
    text = fmt::sprintf("%s %s %d", m_strPath, m_strLength, DecodeCardIndex(m_cCard) + 1);
}

void CCommandRecordWav::GetStatusText(int, std::string& text)
{
    // The time shown is when the line started. The year test keeps a line that has not run from
    // showing a meaningless time.
    if (!m_bDone)
        text = "Recording";
    else if (m_LineStartTime.GetTime() > 0 && m_LineStartTime.GetYear() >= 2001)
        text = fmt::sprintf("Recorded %02d:%02d:%02d", m_LineStartTime.GetHour(), m_LineStartTime.GetMinute(),
                            m_LineStartTime.GetSecond());
    else
        text.clear();
}

void CCommandRecordWav::ReplacePathPrefix(const std::string& oldPrefix, const std::string& newPrefix)
{
    // An empty prefix would match any path, and a path shorter than the prefix would be indexed
    // past its end below.
    if (oldPrefix.empty() || m_strPath.size() < oldPrefix.size())
        return;
    // Case is ignored, and the rest of the path keeps its spelling: with "c:\audio\" replaced by
    // "D:\wav\", "C:\Audio\Take.wav" becomes "D:\wav\Take.wav".
    for (size_t i = 0; i < oldPrefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(m_strPath[i])) !=
            std::tolower(static_cast<unsigned char>(oldPrefix[i])))
            return;
    m_strPath = newPrefix + m_strPath.substr(oldPrefix.size());
}

int CCommandRecordWav::ReadOldRecord(std::span<const uint8_t> data, int& position)
{
    // A truncated record is refused before any field or the position changes.
    if (static_cast<size_t>(position) + kOldRecordSize > data.size())
        return 0;
    const uint8_t* p = data.data() + position;
    // The layout is 40 bytes of path, 8 of length and one card character at offset 48;
    // WriteOldRecord uses the same offsets.
    m_strPath = FixedFieldText(p, 40);
    m_strLength = FixedFieldText(p + 40, 8);
    m_cCard = p[48] ? static_cast<char>(p[48]) : '0';
    position += kOldRecordSize;
    return 1;
}

int CCommandRecordWav::WriteOldRecord(RecordBuffer& buffer, int& position)
{
    const int nAt = ReserveOldRecord(buffer, position);
    // Longer texts are cut to 39 and 7 characters, one less than their fields. FitsOldRecord tells
    // beforehand whether that would happen.
    std::memcpy(buffer.data() + nAt, m_strPath.data(), std::min(m_strPath.size(), kMaxPath));
    std::memcpy(buffer.data() + nAt + 40, m_strLength.data(), std::min(m_strLength.size(), kMaxLength));
    // Decoding and encoding again normalizes the character: 'b' is written as 'B', an invalid one
    // as '0'.
    buffer[static_cast<size_t>(nAt + 48)] = static_cast<uint8_t>(EncodeCardIndex(DecodeCardIndex(m_cCard)));
    return 1;
}

int CCommandRecordWav::ReadTaggedRecord(std::span<const uint8_t> data, int& position, int, int end)
{
    // Items may be absent from the record, so the fields are reset first and nothing of the
    // earlier content survives.
    m_strPath.clear();
    m_strLength.clear();
    m_cCard = '0';
    ClearUnknownItems();
    ReadTaggedItems(data, position, end, [this](uint16_t tag, std::span<const uint8_t> field, int& at) {
        switch (tag)
        {
        case kTagPath:
            m_strPath = ReadBufferCString(field, at);
            return true;
        case kTagLength:
            m_strLength = ReadBufferCString(field, at);
            return true;
        case kTagCard:
            // The tagged layout holds the zero-based index as decimal text, not the card
            // character: "11" becomes 'B'. Text that is not a number gives the first card.
            m_cCard = EncodeCardIndex(std::atoi(ReadBufferCString(field, at).c_str()));
            return true;
        default:
            return false;
        }
    });
    return 1;
}

int CCommandRecordWav::WriteTaggedRecord(RecordBuffer& buffer, int& position)
{
    // The value returned here has to reach EndTaggedRecord, after all items are written.
    const int nHead = BeginTaggedRecord(buffer, position);
    PutTaggedString(buffer, position, kTagPath, m_strPath);
    PutTaggedString(buffer, position, kTagLength, m_strLength);
    PutTaggedString(buffer, position, kTagCard, std::to_string(DecodeCardIndex(m_cCard)));
    EndTaggedRecord(buffer, position, nHead);
    return 1;
}

// --- The editor --------------------------------------------------------------------------------

void CCommandRecordWaveDlg::SetPath(const std::string& path)
{
    const size_t last = path.find_last_of("\\/");
    m_strFolder = last == std::string::npos ? std::string() : path.substr(0, last + 1);
    m_strName = last == std::string::npos ? path : path.substr(last + 1);
}

std::string CCommandRecordWaveDlg::FullName() const
{
    std::string name = m_strFolder;
    // An empty folder also gets a backslash, so "take" becomes "\take.wav", which RecordedPath
    // still places in the home folder.
    if (name.empty() || (name.back() != '\\' && name.back() != '/'))
        name += '\\';
    name += m_strName;
    if (name.find('.') == std::string::npos)
        name += ".wav";
    return name;
}

bool CCommandRecordWaveDlg::OnOK()
{
    const int nCard = LeadingNumber(m_strCard);
    // Only leading digits count, so "12x" passes as 12, while an empty field reads as 0 and is
    // refused.
    if (nCard > 0 && nCard <= kCards)
        return true;
    if (MessageBox)
        MessageBox("Please enter an Audio Card be between 1 and 36", "Error");
    return false;
}

bool CCommandRecordWaveDlg::CheckAfterClose()
{
    const auto refuse = [this](const char* text, const char* caption) {
        if (MessageBox)
            MessageBox(text, caption);
        return false;
    };
    // FullName is measured rather than the typed name, so an added backslash and ".wav" count
    // towards the limit.
    if (FullName().size() >= CCommandRecordWav::kMaxPath)
        return refuse("The wave file's folder and name combined must be less than 40 characters long.",
                      "Name Too Long");
    const int nCard = LeadingNumber(m_strCard);
    if (nCard < 1 || nCard > kCards)
    {
        m_strCard = "1";
        return refuse("The audio card number must be between 1-36.", "Audio Card Number Bad");
    }
    if (LeadingNumber(m_strLength) < CCommandRecordWav::kMinLengthSeconds)
        return refuse("The length must be atleast 3 seconds.", "Bad Length");
    return true;
}

void CCommandRecordWaveDlg::OnFolder()
{
    // The chooser works on a copy, so a cancelled choice cannot alter the folder.
    std::string folder = m_strFolder;
    if (ChooseFolder && ChooseFolder(folder))
        m_strFolder = folder;
}
