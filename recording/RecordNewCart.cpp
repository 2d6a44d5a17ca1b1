/*
 * Makes new carts on disk for an operator: an audio cut or a placeholder picture or video is
 * copied from a template, while an announcement is written as a WAV file of silence in the
 * template's format. The dialog class keeps a target folder in step with a two-level folder list,
 * where an empty m_strBrowseFolder means the station's custom folders are shown and a filled one
 * means the subfolders of that folder. OnOK first tries to go down into the selected folder and
 * creates the file when there is nowhere further to go. Creation then settles the folder, builds
 * the name, deals with an existing file, writes the new one and, for audio, fills in its header.
 * Failures come back as false after a message box, so the operator can correct the input and press
 * OK again.
 */
#include "recording/RecordNewCart.h"

#include "audio/CAudioFileHeaderCache.h"
#include "audio/MetadataText.h"
#include "core/CFileName.h"
#include "core/settings/CIniCache.h"
#include "core/PathText.h"
#include "core/RotationList.h"
#include "platform/CFile.h"
#include "platform/CFileException.h"
#include "platform/LocalFileCopy.h"
#include "platform/PathMap.h"

#include <fmt/printf.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include <unistd.h>

namespace
{
constexpr const char* kCurrentFolderEnding = "/CURRENT_FOLDER/";
// Counts the characters kept from the end of the path; the leading "..." comes on top, so a
// shortened display is 63 characters long.
constexpr size_t kFolderDisplayChars = 60;
// Highest number in a rotation cut's name. Numbering starts at 2, because the existing file counts
// as the first cut, which leaves 98 names from -R02 to -R99.
constexpr int kMaxRotationCut = 99;
// A template's format block outside these sizes is not a plain PCM format block.
constexpr uint32_t kMinFormatBlock = 16;
// The block length is read from the file itself, so this limit also bounds the buffer allocated
// for it.
constexpr uint32_t kMaxFormatBlock = 1024;
// Largest signed 32-bit value. Adding the headers and a format block of up to 1024 bytes still
// fits the unsigned 32-bit RIFF size.
constexpr int64_t kMaxDataBytes = 0x7FFFFFFF;
// Silence is written in pieces of this many bytes, so a long announcement needs no buffer of its
// full size.
constexpr unsigned kZeroPiece = 32000;

std::string Trimmed(const std::string& text)
{
    // A text of nothing but blanks has no first character to keep and must return early, since the
    // length sum below relies on a valid position.
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string Lower(std::string text)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // letters outside ASCII can have as plain char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Swaps characters one for one, so positions and lengths in the result also hold for the original
// path; WithoutCurrentFolder depends on that.
std::string Slashed(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// The name as typed: '?' and '*' are letters of a new file here, not wildcards.
bool FileExists(const std::string& path) { return ::access(ResolvePath(path).c_str(), F_OK) == 0; }

// Little-endian, as RIFF stores its numbers: the bytes 44 AC 00 00 (hex) give 44100. The casts
// come before the shifts so that a high top byte doesn't shift into an int's sign bit.
uint32_t ReadU32(const unsigned char* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Counterpart of ReadU32, low byte first: 16 is appended as 10 00 00 00 in hex.
void PutU32(std::string& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// The template's format block, or the message naming what is wrong with it.
std::string ReadTemplateFormat(const std::string& templatePath, std::string& format)
{
    CFile file;
    if (!file.Open(templatePath, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary))
        return fmt::sprintf("Can't open file %s.", templatePath);
    try
    {
        // Twelve bytes of RIFF/WAVE header and the eight-byte head of the first chunk. The format
        // chunk has to come first; a file with another chunk ahead of it is refused.
        std::array<unsigned char, 20> head{};
        if (file.Read(head.data(), 20) != 20)
            return fmt::sprintf("Can't read file %s.", templatePath);
        if (std::memcmp(head.data(), "RIFF", 4) != 0 || std::memcmp(head.data() + 8, "WAVE", 4) != 0 ||
            std::memcmp(head.data() + 12, "fmt ", 4) != 0)
            return fmt::sprintf("File is not the correct format: %s.", templatePath);
        const uint32_t length = ReadU32(head.data() + 16);
        if (length < kMinFormatBlock || length > kMaxFormatBlock)
            return fmt::sprintf("Can't read format of file %s.", templatePath);
        // The whole block is kept, including bytes past the basic 16, because WriteSilentWave
        // copies it unchanged into the new file.
        format.assign(length, '\0');
        if (file.Read(format.data(), length) != length)
            return fmt::sprintf("Can't read format of file %s.", templatePath);
    }
    catch (const CFileException&)
    {
        return fmt::sprintf("Can't read file %s.", templatePath);
    }
    // The minimum of 16 bytes checked above makes the fixed offsets used here and in
    // CreateSilentAnnouncement valid.
    const auto* bytes = reinterpret_cast<const unsigned char*>(format.data());
    // The first two bytes are the format tag, low byte first; 1 is uncompressed PCM.
    if ((bytes[0] | bytes[1] << 8) != 1)
        return fmt::sprintf("File not uncompressed wave file %s.", templatePath);
    return std::string();
}

// Writes RIFF header, format block and zeros in one pass, with sizes worked out beforehand, so
// nothing is patched afterwards. The caller must keep dataBytes small enough for the RIFF size. If
// the file can't be opened, the function returns before the cleanup that deletes it.
bool WriteSilentWave(const std::string& path, const std::string& format, uint32_t dataBytes)
{
    std::string head = "RIFF";
    // The RIFF size leaves out its own eight-byte head: 4 for "WAVE", 8 plus the format block, 8
    // plus the data. A 16-byte block gives 36 + dataBytes.
    PutU32(head, static_cast<uint32_t>(4 + 8 + format.size() + 8 + dataBytes));
    head += "WAVEfmt ";
    PutU32(head, static_cast<uint32_t>(format.size()));
    head += format;
    head += "data";
    PutU32(head, dataBytes);
    CFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive | CFile::typeBinary))
        return false;
    try
    {
        file.Write(head.data(), static_cast<unsigned>(head.size()));
        const std::vector<char> zeros(kZeroPiece, 0);
        for (uint32_t left = dataBytes; left > 0;)
        {
            const unsigned piece = std::min<uint32_t>(left, kZeroPiece);
            file.Write(zeros.data(), piece);
            left -= piece;
        }
        // Closing inside the try sends an exception from the close through the same cleanup as a
        // failed write.
        file.Close();
    }
    catch (const CFileException&)
    {
        // Only a file this write made is taken away again.
        file.Abort();
        // Runs after Abort has let go of the file, so a half-written announcement isn't left
        // behind under the new name.
        std::remove(ResolvePath(path).c_str());
        return false;
    }
    return true;
}
} // namespace

// A stored number outside 1 to 3 falls back to an audio cut.
NewCartType NewCartTypeFromSetting(int nRadioButton)
{
    switch (nRadioButton)
    {
    case 1:
        return NewCartType::Picture;
    case 2:
        return NewCartType::Video;
    case 3:
        return NewCartType::Announcement;
    default:
        return NewCartType::AudioCut;
    }
}

// Announcements share ".wav" with audio cuts through the default case.
const char* NewCartExtension(NewCartType type)
{
    switch (type)
    {
    case NewCartType::Picture:
        return ".jpg";
    case NewCartType::Video:
        return ".stu";
    default:
        return ".wav";
    }
}

// Fills the starting values of a new cart. It is valid from midnight of the current day to the
// last second of the day nStopIncrementDays later; fields not set here keep their defaults.
NEW_CART_METADATA InitialNewCartMetadata(const std::string& userName, const std::string& category,
                                         const std::string& status, int nStopIncrementDays, const NEW_CART_TIME& now)
{
    NEW_CART_METADATA metadata;
    metadata.strSavedBy = userName;
    metadata.strCategory = category;
    metadata.strStatus = status;
    metadata.strIntroFade = "None";
    metadata.strOutroFade = "None";
    metadata.strStartDate = fmt::sprintf("%02d/%02d/%04d", now.nMonth, now.nDay, now.nYear);
    metadata.strStartTime = "00:00:00";
    // Calendar arithmetic at noon, so that a change of summer time cannot move the day.
    std::tm stop{};
    stop.tm_year = now.nYear - 1900;
    stop.tm_mon = now.nMonth - 1;
    // The day may run past the end of the month, since std::mktime normalises it: 25 January plus
    // 10 days is day 35, which becomes 4 February.
    stop.tm_mday = now.nDay + nStopIncrementDays;
    stop.tm_hour = 12;
    stop.tm_isdst = -1;
    std::mktime(&stop);
    metadata.strStopDate = fmt::sprintf("%02d/%02d/%04d", stop.tm_mon + 1, stop.tm_mday, stop.tm_year + 1900);
    metadata.strStopTime = "23:59:59";
    return metadata;
}

// An empty or blank name is replaced by user name, date and time, as in "anna-03-09-14-05-30.wav";
// that name is returned without the character replacement below, which applies to typed names.
NEW_CART_NAME MakeNewCartName(NewCartType type, const std::string& folder, const std::string& typedName,
                              const std::string& userName, const NEW_CART_TIME& now)
{
    const std::string extension = NewCartExtension(type);
    const std::string folderPath = AppendBackslash(RemoveTrailingBackslash(folder));
    std::string name = Trimmed(typedName);
    NEW_CART_NAME result;
    if (name.empty())
    {
        result.strFileName = fmt::sprintf("%s-%02u-%02u-%02u-%02u-%02u", userName, now.nMonth, now.nDay, now.nHour,
                                          now.nMinute, now.nSecond) +
                             extension;
        result.strPath = folderPath + result.strFileName;
        return result;
    }
    // Path separators become dashes, so the typed name stays a single file name in the target
    // folder: "News/7" turns into "News-7".
    for (char& c : name)
        if (c == ':' || c == ',' || c == '/' || c == '\\' || c == '"')
            c = '-';
    // An audio cut keeps the name as typed, and a typed ".WAV" is its extension too.
    if ((type == NewCartType::AudioCut ? Lower(name) : name).find(extension) == std::string::npos)
        name += extension;
    result.strFileName = name;
    result.strPath = folderPath + name;
    return result;
}

// Cuts the current-folder marker off the end but leaves the separator before it:
// "D:\Spots\CURRENT_FOLDER\" becomes "D:\Spots\". The test runs on a slashed copy while the cut is
// made in the original, which keeps its own kind of separators. A marker without a trailing
// separator is left alone.
std::string WithoutCurrentFolder(const std::string& folder)
{
    const std::string slashed = Slashed(folder);
    const size_t ending = std::strlen(kCurrentFolderEnding);
    if (slashed.size() >= ending && slashed.compare(slashed.size() - ending, ending, kCurrentFolderEnding) == 0)
        return folder.substr(0, folder.size() - (ending - 1));
    return folder;
}

// Returns an empty string on success, otherwise the text for the message box. The data size is
// seconds times bytes per second: 15 seconds of 16-bit stereo at 44100 Hz is 2,646,000 bytes. The
// product is taken in 128 bits because length, rate, depth and channels from outside could
// overflow 64.
std::string CreateSilentAnnouncement(const std::string& templatePath, const std::string& newPath, int64_t seconds)
{
    std::string format;
    if (std::string error = ReadTemplateFormat(templatePath, format); !error.empty())
        return error;
    const auto* bytes = reinterpret_cast<const unsigned char*>(format.data());
    // Offsets within the format block: channels at 2, sample rate at 4, bits per sample at 14.
    const int64_t channels = bytes[2] | bytes[3] << 8;
    const int64_t samplesPerSecond = ReadU32(bytes + 4);
    const int64_t bitsPerSample = bytes[14] | bytes[15] << 8;
    // Lengths that would not fit the RIFF sizes are refused rather than wrapped.
    const unsigned __int128 wanted = static_cast<unsigned __int128>(seconds < 0 ? 0 : seconds) * 1000 *
                                     static_cast<unsigned __int128>(bitsPerSample * samplesPerSecond) *
                                     static_cast<unsigned __int128>(channels) / 8000;
    // Negative lengths need their own test, because they were counted as 0 in the product and
    // would pass the size limit.
    if (seconds < 0 || wanted > static_cast<unsigned __int128>(kMaxDataBytes))
        return fmt::sprintf("Can't make an announcement of %d seconds in the format of %s.", seconds, templatePath);
    int64_t dataBytes = static_cast<int64_t>(wanted);
    const int64_t sampleBytes = bitsPerSample / 8;
    // Trims a partial sample, which can arise when the depth isn't a multiple of eight: one second
    // of 20-bit mono at 22050 Hz is 55125 bytes and is cut to 55124. The test also avoids dividing
    // by zero for depths below 8 bits.
    if (sampleBytes > 1)
        dataBytes -= dataBytes % sampleBytes;
    if (!WriteSilentWave(newPath, format, static_cast<uint32_t>(dataBytes)))
        return fmt::sprintf("Can't create file %s.", newPath);
    return std::string();
}

// Falls back to 15 seconds. Section and key must match those in WriteAnnouncementLength, or the
// stored length is not found again.
int ReadAnnouncementLength(CIniCache& store) { return store.GetInt("Record New Wave", "Announcement Length", 15, true); }

void WriteAnnouncementLength(CIniCache& store, int nSeconds)
{
    store.PutInt("Record New Wave", "Announcement Length", nSeconds);
}

// The alias list is built from m_services, not from the parameter, which has been moved from by
// then. This needs m_services to be declared before m_aliases in the class.
CRecordNewCart::CRecordNewCart(RECORD_NEW_CART_SERVICES services, const std::string& initialFolder)
    : m_services(std::move(services)),
      m_aliases(CFolderAliasList::kIgnoreAudio, false, m_services.folderSource, m_services.strHomeFolder),
      m_strTargetFolder(initialFolder)
{
    m_subfolders.SetExclusions(&m_aliases.GetIgnoreEntries(), false);
}

// Without an initial folder the first custom folder becomes the target. False means the station
// has no custom folders and the operator has been told.
bool CRecordNewCart::Open()
{
    if (m_strTargetFolder.empty() && m_aliases.GetCount() > 0)
        m_strTargetFolder = m_aliases.GetPaths().front();
    return FillFolderList();
}

// Chooses the view that fits the target: the custom folders if the target is one of them,
// otherwise its parent's subfolders with the target selected. A target not found there falls back
// to the custom folders. The target itself stays as it was in each case.
bool CRecordNewCart::FillFolderList()
{
    // The alias list stands in with the root when the station has no folders of its own.
    if (!m_services.folderSource || m_services.folderSource(false).empty())
    {
        m_services.MessageBox(kNoCustomFoldersText, "");
        return false;
    }
    if (m_aliases.IsListedFolder(m_strTargetFolder))
    {
        m_strBrowseFolder.clear();
        ShowCustomFolders(m_aliases.FindFolderIndex(m_strTargetFolder));
        return true;
    }
    const CFileName split(m_strTargetFolder);
    const std::string parent = RemoveTrailingBackslash(split.GetDirectory());
    m_subfolders.Build(parent);
    // The position found is used directly as the line number, which works because
    // ShowBuiltSubfolders takes its lines from this same built list.
    const int found = m_subfolders.GetCount() > 0 ? m_subfolders.FindSortedString(split.GetFileName()) : -1;
    if (found < 0)
    {
        OnHome();
        return true;
    }
    m_strBrowseFolder = AppendBackslash(parent);
    ShowBuiltSubfolders(found);
    return true;
}

// The lines shown are aliases, but OnFolderSelChange looks up the path by the same index, so
// aliases and paths must keep the same order.
void CRecordNewCart::ShowCustomFolders(int nSelection)
{
    m_folderLines = m_aliases.GetAliases();
    m_nSelection = nSelection;
}

void CRecordNewCart::ShowSubfolders(const std::string& folder, int nSelection)
{
    m_subfolders.Build(RemoveTrailingBackslash(folder));
    ShowBuiltSubfolders(nSelection);
}

// Separate from ShowSubfolders so that FillFolderList can search the built list first and then
// show it without building it again. An empty list has no selection, whatever the caller asked
// for.
void CRecordNewCart::ShowBuiltSubfolders(int nSelection)
{
    m_folderLines = m_subfolders.GetNames();
    m_nSelection = m_folderLines.empty() ? -1 : nSelection;
}

// The alias form is taken from the folder as passed in, before the trailing separator is added.
void CRecordNewCart::SetTargetFolder(const std::string& folder)
{
    m_strTargetFolder = folder;
    m_strAliasForm = m_aliases.PathToAliasForm(m_strTargetFolder);
    m_strTargetFolder = AppendBackslash(m_strTargetFolder);
}

// Keeps the end of a long path, where the folders differ: 80 characters are shown as "..." and the
// last 60.
std::string CRecordNewCart::GetFolderDisplay() const
{
    if (m_strTargetFolder.size() > kFolderDisplayChars)
        return "..." + m_strTargetFolder.substr(m_strTargetFolder.size() - kFolderDisplayChars);
    return m_strTargetFolder;
}

// Turns the selected line into the target folder. A selection of -1 leaves the target alone, which
// OnSelectFolder and OnAssignCart use to protect a folder that isn't taken from the list.
void CRecordNewCart::OnFolderSelChange()
{
    if (m_nSelection < 0 || m_nSelection >= static_cast<int>(m_folderLines.size()))
        return;
    const std::string& line = m_folderLines[static_cast<size_t>(m_nSelection)];
    if (m_strBrowseFolder.empty())
    {
        SetTargetFolder(m_aliases.GetPaths().at(static_cast<size_t>(m_nSelection)));
        return;
    }
    std::string folder = m_strBrowseFolder;
    // The current-folder line stands for the browsed folder itself, so its text must not be added
    // to the path.
    if (line != CSubfolderList::kCurrentFolder)
        folder = AppendBackslash(folder) + line;
    SetTargetFolder(folder);
}

void CRecordNewCart::SelectLine(int nLine)
{
    m_nSelection = nLine;
    OnFolderSelChange();
}

// The lock is tested here first because OnOK would go on to create the file: under the lock
// NavigateDown returns false, which OnOK takes as nowhere to go.
bool CRecordNewCart::OnDoubleClick() { return CanChangeFolder() && OnOK(); }

// More than a query: under the lock it also shows the message box, so call it once for an action.
bool CRecordNewCart::CanChangeFolder()
{
    if (!m_bCartAliasLock)
        return true;
    m_services.MessageBox(kCartAliasLockText, "Are You Sure?");
    return false;
}

// True when the list has moved to a folder with more than one line, which makes OnOK stop there
// instead of creating a file. A folder with one line or none returns false, although the list has
// already switched to it.
bool CRecordNewCart::NavigateDown()
{
    if (!CanChangeFolder())
        return false;
    // Set before the selection is examined, so an OK that goes nowhere counts too, and
    // CreateAudioCut then takes its folder from the selected line.
    m_bNavigated = true;
    if (m_nSelection < 0 || m_nSelection >= static_cast<int>(m_folderLines.size()) ||
        m_folderLines[static_cast<size_t>(m_nSelection)] == CSubfolderList::kCurrentFolder)
        return false;
    // The selection has already made the line's folder the target.
    m_strBrowseFolder = AppendBackslash(m_strTargetFolder);
    ShowSubfolders(m_strBrowseFolder, 0);
    return m_subfolders.GetCount() > 1;
}

// Does nothing in the custom folder view, which is the top. From a browsed custom folder it
// returns to that view with the folder selected; from deeper down it shows the subfolders of the
// parent.
void CRecordNewCart::NavigateUp()
{
    if (!CanChangeFolder() || m_strBrowseFolder.empty())
        return;
    m_bNavigated = true;
    const std::string browsed = RemoveTrailingBackslash(m_strBrowseFolder);
    if (m_aliases.IsListedFolder(browsed))
    {
        m_strBrowseFolder.clear();
        ShowCustomFolders(m_aliases.FindFolderIndex(browsed));
    }
    else
    {
        const std::string parent = RemoveTrailingBackslash(CFileName(browsed).GetDirectory());
        m_strBrowseFolder = AppendBackslash(parent);
        ShowSubfolders(parent, 0);
    }
    // The list has changed, so the target is brought in line with the new selection; NavigateDown
    // relies on the two agreeing.
    OnFolderSelChange();
}

// Resets the view but not the target, which changes when a line is next selected.
void CRecordNewCart::OnHome()
{
    m_strBrowseFolder.clear();
    ShowCustomFolders(0);
}

void CRecordNewCart::OnSelectFolder(const std::string& folder)
{
    if (!CanChangeFolder())
        return;
    m_strTargetFolder = folder;
    // With no line selected, the OnFolderSelChange calls made during creation can't replace this
    // folder.
    m_nSelection = -1;
    m_strAliasForm = m_aliases.PathToAliasForm(folder);
}

// Takes over a name and folder fixed by a cart and locks the folder against navigation.
void CRecordNewCart::OnAssignCart(const std::string& fileName, const std::string& folder)
{
    m_strFileName = fileName;
    m_strTargetFolder = folder;
    m_nSelection = -1;
    FillFolderList();
    // FillFolderList may have selected a line; clearing it again keeps the assigned folder as the
    // target during creation.
    m_nSelection = -1;
    m_bCartAliasLock = true;
}

// Going down a folder counts as handled but not finished, so false also means the dialog should
// stay open. Under the folder lock NavigateDown returns false after its message, and creation goes
// ahead.
bool CRecordNewCart::OnOK()
{
    if (NavigateDown())
        return false;
    return CreateNewFile();
}

bool CRecordNewCart::CreateNewFile()
{
    m_strTargetFolder = WithoutCurrentFolder(m_strTargetFolder);
    switch (m_type)
    {
    case NewCartType::AudioCut:
        return CreateAudioCut();
    case NewCartType::Picture:
        return CreateByCopy("NEW.JPG");
    case NewCartType::Video:
        return CreateByCopy("NEW.stu");
    case NewCartType::Announcement:
        return CreateAnnouncement();
    }
    return false;
}

// An audio cut's cleaned name goes back into m_strFileName. A generated one does not, so a retry
// with an empty name gets a fresh time stamp.
void CRecordNewCart::BuildName()
{
    const NEW_CART_NAME name =
        MakeNewCartName(m_type, m_strTargetFolder, m_strFileName, m_services.strUserName, m_services.Now());
    if (m_type == NewCartType::AudioCut && !Trimmed(m_strFileName).empty())
        m_strFileName = name.strFileName;
    m_strNewFilePath = name.strPath;
}

std::string CRecordNewCart::TemplatePath(const std::string& name) const
{
    return AppendBackslash(m_services.strHomeFolder) + "System/" + name;
}

// Announcements share the last text with audio cuts, since both take their format from the same
// audio template.
std::string CRecordNewCart::MissingTemplateText(const std::string& templatePath) const
{
    // Named as it is on disk where its folder exists, so the operator finds the place.
    const std::string shown = ResolvePath(templatePath);
    switch (m_type)
    {
    case NewCartType::Picture:
        return fmt::sprintf("The template of new pictures is missing:\n%s\n\nNew pictures start as a copy of it. "
                            "Copy a JPEG picture there, then press OK again.",
                            shown);
    case NewCartType::Video:
        return fmt::sprintf("The template of new videos is missing:\n%s\n\nNew videos start as a copy of it. Copy "
                            "a video placeholder file there, then press OK again.",
                            shown);
    case NewCartType::AudioCut:
    case NewCartType::Announcement:
        break;
    }
    return fmt::sprintf("The template of new recordings is missing:\n%s\n\nNew cuts take their audio format from "
                        "it. Copy a PCM WAV file of the format they should have there (or name another file of that "
                        "folder in [Recording] \"FormatBasedOn\"), then press OK again.",
                        shown);
}

bool CRecordNewCart::ConfirmOverwrite()
{
    return m_services.AskYesNo("Destination File Exists\rWould You like to overwrite the existing file?", "");
}

void CRecordNewCart::RefuseExistingFile()
{
    m_services.MessageBox(
        fmt::sprintf("%s already exists.\nYou must specify a new filename.", GetFileNameFromPath(m_strNewFilePath)), "");
}

// Decides whether pictures, videos and announcements may use the path: a free one at once, a taken
// one after the operator agrees, and that question is asked when m_bOverwrite is set.
// CreateAudioCut has its own check because it offers a rotation instead.
bool CRecordNewCart::MayTakeNewFilePath()
{
    if (!FileExists(m_strNewFilePath))
        return true;
    if (!m_bOverwrite)
    {
        RefuseExistingFile();
        return false;
    }
    return ConfirmOverwrite();
}

// On failure it has already shown the reason, so callers just return false.
bool CRecordNewCart::CopyTemplate(const std::string& templatePath)
{
    if (CopyLocalFile(templatePath, m_strNewFilePath, false))
        return true;
    // The operator learns why nothing was made, and the caller never gets a missing file; the
    // dialog stays open, so nothing here ends the program.
    if (!FileExists(templatePath))
        m_services.MessageBox(MissingTemplateText(templatePath), "Error");
    else
        m_services.MessageBox(fmt::sprintf("Can't copy file %s to %s.", ResolvePath(templatePath), m_strNewFilePath),
                              "Error");
    return false;
}

bool CRecordNewCart::CreateAudioCut()
{
    // The selected line decides the folder after navigation; under the lock, or without
    // navigation, the target stands as it is.
    if (!m_bCartAliasLock && m_bNavigated)
        OnFolderSelChange();
    // The marker is removed a second time because the step above may have replaced the target
    // since CreateNewFile.
    m_strTargetFolder = AppendBackslash(WithoutCurrentFolder(m_strTargetFolder));
    BuildName();
    const std::string templatePath = TemplatePath(m_services.strAudioTemplateName);
    if (FileExists(m_strNewFilePath))
    {
        if (m_bOverwrite)
        {
            if (!ConfirmOverwrite())
                return false;
        }
        else
        {
            if (!m_services.AskYesNo("The audio cut with that name already exists.\nWould you like to add this as a cut "
                                     "number,\nand add this as a rotation?",
                                     ""))
            {
                RefuseExistingFile();
                return false;
            }
            // The rotation goes on under the name the cut has on the disk, in whatever letter
            // case the name was typed.
            const std::string typed = GetFileNameFromPath(m_strNewFilePath);
            const std::string existing = m_strNewFilePath.substr(0, m_strNewFilePath.size() - typed.size()) +
                                         GetFileNameFromPath(ResolvePath(m_strNewFilePath));
            // The last four characters are taken as the extension: "/Spots/Jingle.wav" splits into
            // "/Spots/Jingle" and ".wav". A shorter path gives an empty base instead of a wrapped
            // position.
            const size_t cut = existing.size() >= 4 ? existing.size() - 4 : 0;
            return CreateRotationCut(existing, existing.substr(0, cut), existing.substr(cut));
        }
    }
    if (!CopyTemplate(templatePath))
        return false;
    WriteHeader();
    return true;
}

// Takes the lowest free number, so a gap left by a deleted cut is filled again: with
// "Jingle-R02.wav" present the next is "Jingle-R03.wav". The rotation list has the base name with
// ".rpl".
bool CRecordNewCart::CreateRotationCut(const std::string& existingPath, const std::string& base,
                                       const std::string& extension)
{
    std::string candidate;
    for (int n = 2; n <= kMaxRotationCut && candidate.empty(); ++n)
    {
        const std::string path = fmt::sprintf("%s-R%02d%s", base, n, extension);
        if (!FileExists(path))
            candidate = path;
    }
    if (candidate.empty())
    {
        m_services.MessageBox("Sorry your rotation already has 99 cuts in it, please delete out some old files from "
                              "the rotation and try again later.",
                              "Error");
        return false;
    }
    // CopyTemplate and WriteHeader both work on this member, so it must name the new cut before
    // they run.
    m_strNewFilePath = candidate;
    if (!CopyTemplate(TemplatePath(m_services.strAudioTemplateName)))
        return false;
    WriteHeader();
    // Comes last so that the rotation doesn't list a cut whose copy failed. If the list can't be
    // extended, the new cut remains on disk.
    if (!AppendRotationEntry(base + ".rpl", candidate, existingPath))
    {
        m_services.MessageBox("Can't open RPL file.", "Error");
        return false;
    }
    return true;
}

// Pictures and videos get no audio header, so the copy is the whole job.
bool CRecordNewCart::CreateByCopy(const std::string& templateName)
{
    OnFolderSelChange();
    m_strTargetFolder = WithoutCurrentFolder(m_strTargetFolder);
    BuildName();
    if (!MayTakeNewFilePath())
        return false;
    return CopyTemplate(TemplatePath(templateName));
}

bool CRecordNewCart::CreateAnnouncement()
{
    OnFolderSelChange();
    m_strTargetFolder = WithoutCurrentFolder(m_strTargetFolder);
    BuildName();
    if (!MayTakeNewFilePath())
        return false;
    // The length is asked after the path is settled, so a refused name costs the operator no
    // further question. No answer means cancelled, and nothing is written.
    const std::optional<int64_t> seconds = m_services.AskAnnouncementLength();
    if (!seconds)
        return false;
    const std::string templatePath = TemplatePath(m_services.strAudioTemplateName);
    const std::string error = CreateSilentAnnouncement(templatePath, m_strNewFilePath, *seconds);
    if (!error.empty())
    {
        // A missing template gets the longer text that tells the operator how to supply one, in
        // place of the plain open error.
        m_services.MessageBox(FileExists(templatePath) ? error : MissingTemplateText(templatePath), "Error");
        return false;
    }
    WriteHeader();
    return true;
}

// Must run after the file exists, since the header is fetched for its path. Without a cache or a
// header it returns quietly, and the new cart still counts as created.
void CRecordNewCart::WriteHeader()
{
    if (!m_services.pHeaderCache)
        return;
    const CAudioFileHeaderCache::HeaderPtr header = m_services.pHeaderCache->GetHeader(m_strNewFilePath, 0);
    if (!header)
        return;
    const NEW_CART_METADATA& values = m_metadata;
    header->Description = values.strDescription;
    header->OutCue = values.strOutcue;
    header->LastPlayed = values.strLastPlayed;
    header->TimesPlayed = values.strTimesPlayed;
    header->SavedBy = values.strSavedBy;
    header->Category = values.strCategory;
    header->Status = values.strStatus;
    header->Artist = values.strArtist;
    header->StartDate = values.strStartDate + " " + values.strStartTime;
    header->StopDate = values.strStopDate + " " + values.strStopTime;
    header->IntroTime = values.strIntroTime;
    header->OutroTime = values.strOutroTime;
    header->IntroFade = values.strIntroFade;
    header->OutroFade = values.strOutroFade;
    header->Tag1 = EncodeLineBreaks(values.strTag1);
    header->Write(m_strNewFilePath, true, m_services.pHeaderCache->GetMetadataSettings());
}
