#pragma once

#include <ctime>
#include <functional>
#include <string>

class CTextFileHeader;

// Story and rotation text files (".txt", ".rpl", any letter case, with a name before it) carry
// the tagged header.
bool IsStoryTextPath(const std::string& path);

// Rewrites the tagged header of an existing story file, changed by change, keeping its body.
// Other workstations open the same files: it is held with shareFlags while it is read (three
// tries, 10 ms apart, then "Can't open ..." goes to message) and the new contents replace it in
// one step through a temporary file in its folder, with the file's permissions. A file error
// sends errorIntro and the system's error text to message. False, with the file as it was, when
// it is missing, cannot be opened or is not written. pModified (when given) receives the
// file's modification time before the rewrite.
bool RewriteStoryHeader(const std::string& path, unsigned shareFlags,
                        const std::function<void(CTextFileHeader& header)>& change, const std::string& errorIntro,
                        const std::function<void(const std::string& text)>& message, timespec* pModified);

// The same, where change may refuse the rewrite (false) after seeing the header as it is on disk
// under the open: nothing is written then, and the result is false without a message.
bool RewriteStoryHeaderIf(const std::string& path, unsigned shareFlags,
                          const std::function<bool(CTextFileHeader& header)>& change, const std::string& errorIntro,
                          const std::function<void(const std::string& text)>& message, timespec* pModified);
