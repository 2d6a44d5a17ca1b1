/*
 * Builds the names, texts and files with which a notepad hands its contents to publishing and
 * mail. The name, path and message builders only compose strings; ExpandAudioReferences also looks
 * at the disk to decide which names are files. The two functions that change files go through
 * WriteWhole, which rewrites in place, and WriteDescriptor then sets the time as a separate step.
 * Slugs pass through WebBaseName, so a separator in one cannot add a folder to the path.
 */
#include "news/notepad/NotepadExport.h"

#include "news/notepad/NotepadNames.h"
#include "platform/PathMap.h"

#include <fmt/printf.h>

#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace NotepadExport
{

namespace
{

bool Exists(const std::string& path)
{
    struct stat status{};
    return !path.empty() && ::stat(ResolvePath(path).c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string TimeSuffix(std::time_t when)
{
    std::tm local{};
    localtime_r(&when, &local);
    // The suffix has 7 characters and fits with its terminating null: 14:03:09 gives "_140309".
    char text[16] = {};
    std::strftime(text, sizeof text, "_%H%M%S", &local);
    return text;
}

bool WriteWhole(const std::string& path, const std::string& bytes)
{
    const int fd = ::open(ResolvePath(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0)
        return false;
    size_t written = 0;
    while (written < bytes.size())
    {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n <= 0)
        {
            ::close(fd);
            return false;
        }
        written += static_cast<size_t>(n);
    }
    // A delayed write error may show up only at close, so its result counts too.
    return ::close(fd) == 0;
}

} // namespace

std::string WebBaseName(const std::string& slug, bool bAppendTime, std::time_t when)
{
    return NotepadNames::SanitizeWebName(slug) + (bAppendTime ? TimeSuffix(when) : std::string());
}

// Scans bracket pairs from left to right. A name that is already a file wins over the audio
// folder. audioFolder is joined as it stands, so it needs its trailing separator. A "[" without a
// "]" after it ends the scan, and the rest of the text stays as it is.
std::string ExpandAudioReferences(const std::string& text, const std::string& audioFolder)
{
    std::string result = text;
    size_t from = 0;
    while (true)
    {
        const size_t open = result.find('[', from);
        if (open == std::string::npos)
            break;
        const size_t close = result.find(']', open + 1);
        if (close == std::string::npos)
            break;
        const std::string name = result.substr(open + 1, close - open - 1);
        // Resumes at the closing bracket, which cannot match "[", so a pair left unchanged is not
        // tried again.
        from = close;
        if (Exists(name))
            continue;
        const std::string candidate = Trim(audioFolder + name + ".wav");
        if (!Exists(candidate))
            continue;
        result.replace(open + 1, close - open - 1, candidate);
        // The closing bracket moves with the longer name: in "x[jingle]" with folder "audio/", the
        // 16 characters of "audio/jingle.wav" start at 2, so the scan resumes at 18.
        from = open + 1 + candidate.size();
    }
    return result;
}

bool ExpandAudioReferencesInFile(const std::string& path, const std::string& audioFolder)
{
    std::ifstream in(ResolvePath(path), std::ios::binary);
    if (!in)
        return false;
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    in.close();
    const std::string expanded = ExpandAudioReferences(text, audioFolder);
    // Unchanged text counts as success and is not written, so the file keeps its modification
    // time.
    return expanded == text || WriteWhole(path, expanded);
}

bool WriteDescriptor(const std::string& path, const std::vector<std::string>& lines, std::time_t publishTime)
{
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    if (!WriteWhole(path, bytes))
        return false;
    // UTIME_OMIT leaves the access time alone; only the modification time is set.
    const timespec times[2] = {{0, UTIME_OMIT}, {publishTime, 0}};
    // The time tells the publishing process when to act; a descriptor without it would be
    // published at once, so it is taken back.
    if (::utimensat(AT_FDCWD, ResolvePath(path).c_str(), times, 0) != 0)
    {
        ::unlink(ResolvePath(path).c_str());
        return false;
    }
    return true;
}

std::string EmailCopyPath(const std::string& userFolder, const std::string& slug, std::time_t when)
{
    // The time is always appended, so copies of one slug made at different times of day get
    // different names. "Fire 5%" at 14:03:09 ends in "Temp/Fire 5__140309.txt".
    return NotepadNames::WithSeparator(userFolder) + "Temp/" + WebBaseName(slug, true, when) + ".txt";
}

std::string ConvertedAudioPath(const std::string& userFolder, const std::string& audioPath)
{
    std::string name = NotepadNames::NameOf(audioPath);
    // The size test comes first because the pointer would otherwise start before a short name.
    // "a.WAV" becomes "a.mp3", while "a.mp2" keeps its suffix and becomes "a.mp2.mp3".
    if (name.size() >= 4 && ::strcasecmp(name.c_str() + name.size() - 4, ".wav") == 0)
        name.resize(name.size() - 4);
    return NotepadNames::WithSeparator(userFolder) + "tempdocs/" + name + ".mp3";
}

std::vector<std::string> MailProgramArguments(const std::string& copyPath, const std::string& to,
                                              const std::string& folder, const std::string& homeFolder)
{
    return {"\"File=" + copyPath + "\"", "To=" + to, "Folder=" + folder, "Root=" + homeFolder};
}

std::string ConfirmationBody(const std::string& subject, std::time_t when, const std::string& siteName)
{
    std::tm local{};
    localtime_r(&when, &local);
    char sent[32] = {};
    std::strftime(sent, sizeof sent, "%m/%d/%Y %I:%M %p", &local);
    // Subject and site name are passed as arguments, not as part of the format, so a "%" in them
    // is printed as it stands.
    return fmt::sprintf(
        "%s\n\n%s %s %s%s%s", subject, "This email was sent on", sent, " by ", siteName,
        ".\nThis auto-generated message is not used to confirm whether the actual message was received by the "
        "recipient, but rather confirms that:\n\nVelmarin mail engine/drivers are installed and working on your "
        "computer.\nThat your internet connection was working at the time you sent the message.\nThat the mail "
        "server on the internet you have been configured to use was working/available at the time you sent the "
        "message.\nSince this message was autogenerated within a second or two after sending your actual notepad "
        "and/or attached audio files to your intended recipient, there is a very good chance that everything was "
        "working.\n\nPlease note- if you want your recipients to confirm that they received your actual file - you "
        "should include a note in your notepad asking them to do so along with an email address they should send "
        "the confirmation to.");
}

} // namespace NotepadExport
