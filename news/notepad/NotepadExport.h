#pragma once

#include <ctime>
#include <string>
#include <vector>

// What a notepad's Web, Send and Email commands write: the drop files of the outside publishing
// process, the e-mail copy, the converted audio and the confirmation message.
namespace NotepadExport
{

// The base name of the drop files: the cleaned slug, "_%H%M%S" of the export time appended when
// asked.
std::string WebBaseName(const std::string& slug, bool bAppendTime, std::time_t when);

// The text with each bracketed audio reference that is not an existing file replaced by the
// audio folder's "<name>.wav" when that file exists. A reference that names nothing stays.
std::string ExpandAudioReferences(const std::string& text, const std::string& audioFolder);
// The same on a story file, rewritten in place; false when it cannot be read or written.
bool ExpandAudioReferencesInFile(const std::string& path, const std::string& audioFolder);

// Writes the lines, each ended by CR LF, and gives the file the publish time as its modification
// time; false when the file cannot be created or written.
bool WriteDescriptor(const std::string& path, const std::vector<std::string>& lines, std::time_t publishTime);

// "<user folder>Temp/<cleaned slug>_%H%M%S.txt".
std::string EmailCopyPath(const std::string& userFolder, const std::string& slug, std::time_t when);
// "<user folder>tempdocs/" + the audio file's name with ".wav" (any case) as ".mp3".
std::string ConvertedAudioPath(const std::string& userFolder, const std::string& audioPath);

// The four arguments of the sibling mail program.
std::vector<std::string> MailProgramArguments(const std::string& copyPath, const std::string& to,
                                              const std::string& folder, const std::string& homeFolder);

// The body of the confirmation message the sender gets after a notepad mail.
std::string ConfirmationBody(const std::string& subject, std::time_t when, const std::string& siteName);

} // namespace NotepadExport
