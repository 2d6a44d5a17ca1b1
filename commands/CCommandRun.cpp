/*
 * Starts an outside program from a typed command line and moves the playlist on without waiting
 * for it. Process splits the text into program and parameters, passes them to StartOutsideProgram
 * and turns a returned errno into a log entry and a stored error text. The recording command uses
 * the same starter. The program's end is found mainly by its extension, since paths may contain
 * blanks, and the file dialog relies on the same search. The last confirmed command is shared, so
 * new lines begin with it.
 */
#include "commands/CCommandRun.h"

#include "automation/AutomationServices.h"
#include "commands/PlayCommandServices.h"
#include "core/records/TaggedRecord.h"
#include "platform/Processes.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <thread>

namespace
{
// Filled by Edit and read by the constructor; it is empty until a first command is confirmed.
std::string& LastCommand()
{
    static std::string command;
    return command;
}

// The end of the program part by its extension; -1 when no known extension ends it.
int FindExtensionEnd(const std::string& commandLine)
{
    // The added blank lets an extension at the very end of the text match as well.
    std::string text = commandLine + " ";
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    size_t best = std::string::npos;
    for (const char* extension : {".exe ", ".com ", ".bat ", ".pif ", ".scr "})
    {
        const size_t at = text.find(extension);
        // The earliest match wins, whichever extension it is: "a.bat b.exe" ends after "a.bat". A
        // match at position 0 has no program name before it and is passed over.
        if (at != std::string::npos && at > 0)
            best = std::min(best, at);
    }
    // Four characters cover the extension without its blank: in "C:\tools\play.exe /x" the match
    // is at 13 and the result 17.
    return best == std::string::npos ? -1 : static_cast<int>(best) + 4;
}

// Program and parameters of a command line. A known extension ends the program; without one
// the first blank-separated word (or a double-quoted text) is the program here.
void SplitRunCommand(const std::string& commandLine, std::string& program, std::string& parameters)
{
    const int nEnd = FindExtensionEnd(commandLine);
    if (nEnd > 0)
    {
        // The program may contain blanks here, as in "C:\My Tools\play.exe". The one blank after
        // it belongs to neither part.
        program = commandLine.substr(0, static_cast<size_t>(nEnd));
        parameters = static_cast<size_t>(nEnd) < commandLine.size() ? commandLine.substr(static_cast<size_t>(nEnd) + 1)
                                                                     : std::string();
        return;
    }
    // A text of blanks only moves start to the end, which leaves both parts empty.
    size_t start = commandLine.find_first_not_of(' ');
    if (start == std::string::npos)
        start = commandLine.size();
    size_t end = 0;
    if (start < commandLine.size() && commandLine[start] == '"')
    {
        // A quoted path ending in .exe" comes here, because a quote and not a blank follows its
        // extension. A missing closing quote extends the program to the end of the text.
        end = commandLine.find('"', start + 1);
        end = end == std::string::npos ? commandLine.size() : end + 1;
        // Takes off two quotes when the text is closed, otherwise one: "my tool" in quotes spans 9
        // characters and gives 7. The first part of the test keeps a lone opening quote from
        // counting as its own closing one.
        program = commandLine.substr(start + 1, end - start - (end > start + 1 && commandLine[end - 1] == '"' ? 2 : 1));
    }
    else
    {
        end = std::min(commandLine.find(' ', start), commandLine.size());
        program = commandLine.substr(start, end - start);
    }
    parameters = end < commandLine.size() ? commandLine.substr(end + 1) : std::string();
}

// Has a text for any errno, unlike the recorder's version; the program is named just for a missing
// file.
std::string StartErrorText(int nError, const std::string& program)
{
    switch (nError)
    {
    case ENOENT:
        return "Run Error:\nFile or path is not found.\n\n" + program;
    case E2BIG:
        return "Run Error:\nArgument list exceeds 1024 bytes.";
    case ENOEXEC:
        return "Run Error:\nSpecified file is not executable or has invalid executable-file format.";
    case ENOMEM:
        return "Run Error:\nNot enough memory is available to execute new process.";
    case EINVAL:
        return "Run Error:\nMode argument is invalid.";
    default:
        return "Run Error:\nUnknown error.";
    }
}
} // namespace

int StartOutsideProgram(const PLAY_COMMAND_SERVICES* pServices, const std::vector<std::string>& args,
                        const std::string& folder)
{
    // A starter supplied by the services takes precedence over the platform call, and its result
    // is passed back unchanged.
    if (pServices && pServices->StartProgram)
        return pServices->StartProgram(args, folder);
    int nError = 0;
    // The program runs on its own; the handle's waiter collects it when it ends.
    RunProgramArguments(args, folder, &nError);
    return nError;
}

int FindCommandEnd(const std::string& commandLine)
{
    if (commandLine.empty())
        return 0;
    const int nEnd = FindExtensionEnd(commandLine);
    if (nEnd > 0)
        return nEnd;
    // Without a known extension the folder part is the best guess: "C:\bin\tool -a" gives 6, so
    // OnBrowse starts from "C:\bin".
    const size_t slash = (commandLine + " ").rfind('\\');
    return slash == std::string::npos ? -1 : static_cast<int>(slash);
}

CCommandRun::CCommandRun(const PLAY_COMMAND_SERVICES* pServices)
    : m_strCommand(LastCommand()), m_pPlayServices(pServices)
{
}

int CCommandRun::Process(int nLine)
{
    if (m_bDone)
    {
        LogStart(nLine);
        m_bDone = 0;
    }
    if (FindCommandEnd(m_strCommand) == 0)
        LogEvent(nLine, "Run: No command to spawn.", 1);
    else
    {
        std::string program;
        std::string parameters;
        SplitRunCommand(m_strCommand, program, parameters);
        LogEvent(nLine, fmt::sprintf("Run: Spawning Command=\"%s\", Parameters=\"%s\"", program, parameters), 1);
        // The parameters travel as one unsplit argument, present even when empty, and no start
        // folder is given.
        const int nError = StartOutsideProgram(m_pPlayServices, {program, parameters}, {});
        if (nError != 0)
        {
            const std::string message = StartErrorText(nError, program);
            // The stored copy is flattened to one line, while the log gets the message with its
            // line feeds.
            m_strErrorText = message;
            std::replace(m_strErrorText.begin(), m_strErrorText.end(), '\n', ' ');
            LogEvent(nLine, message, 1);
        }
        else
        {
            m_strErrorText.clear();
            LogEvent(nLine, "Run: Success.", 1);
        }
    }
    // An empty command and a failed start also end here, so the playlist moves on in those cases
    // too.
    std::this_thread::yield();
    m_bDone = 1;
    Advance();
    return 1;
}

int CCommandRun::Edit(int*)
{
    const AUTOMATION_SERVICES& services = Services();
    CCommandRunDlg dialog;
    dialog.m_strCommand = m_strCommand;
    dialog.MessageBox = services.ShowMessage;
    dialog.OpenFileDialog = services.OpenFileDialog;
    // The dialog edits a copy, so cancelling changes neither the line nor the command offered to
    // new lines.
    if (!services.RunEditor || !services.RunEditor(dialog))
        return 0;
    m_strCommand = dialog.m_strCommand;
    LastCommand() = m_strCommand;
    return 1;
}

int CCommandRun::ReadOldRecord(std::span<const uint8_t> data, int& position)
{
    if (static_cast<size_t>(position) + kOldRecordSize > data.size())
        return 0;
    const char* p = reinterpret_cast<const char*>(data.data() + position);
    // The text may fill the whole record without a terminating zero, so the length search is
    // bounded by the record size.
    m_strCommand.assign(p, strnlen(p, kOldRecordSize));
    position += kOldRecordSize;
    return 1;
}

int CCommandRun::WriteOldRecord(RecordBuffer& buffer, int& position)
{
    // Passes the same 39-character limit that FitsOldRecord tests.
    WriteOldTextRecord(buffer, position, m_strCommand, kOldCommandLength);
    return 1;
}

int CCommandRun::ReadTaggedRecord(std::span<const uint8_t> data, int& position, int, int end)
{
    ReadTextTaggedRecord(data, position, end, kTagCommand, m_strCommand);
    return 1;
}

int CCommandRun::WriteTaggedRecord(RecordBuffer& buffer, int& position)
{
    // The command text is the one item written, under the tag ReadTaggedRecord asks for.
    WriteTextTaggedRecord(buffer, position, kTagCommand, m_strCommand);
    return 1;
}

void CCommandRunDlg::OnBrowse()
{
    if (!OpenFileDialog)
        return;
    const int nEnd = FindCommandEnd(m_strCommand);
    // With no program part found the dialog opens without a preset path. The parameters are left
    // out, as they are not part of a file name.
    std::string path = nEnd > 0 ? m_strCommand.substr(0, static_cast<size_t>(nEnd)) : std::string();
    if (OpenFileDialog("", kFilter, "", path))
        m_strCommand = path;
}
