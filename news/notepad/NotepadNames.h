#pragma once

#include <ctime>
#include <string>

// Names of the notepad's files and windows.
namespace NotepadNames
{

// One cleaning for every file name made from a slug or typed text: the slug's eleven
// characters (":,/\"&#[]" and line breaks) and the backslash become '_', and leading dots are
// dropped, so that no name leaves its folder or hides itself.
std::string SanitizeFileName(const std::string& text);

// The cleaning of the names a story is published or mailed under: each of the eleven
// characters : , / \ " * ? | . % ; and every control character becomes '_' (so no name leaves its
// folder, hides itself behind a leading dot or carries a line break).
std::string SanitizeWebName(const std::string& text);

// "Slug.user.MM-DD-YYYY.HH-MM-S.txt": the seconds carry no leading zero.
std::string ArchiveFileName(const std::string& slug, const std::string& user, std::time_t when);

// "<sysdat>NotePad<n>.txt" for the notepad shown as number n.
std::string BackupPath(const std::string& sysdatFolder, unsigned nShownNumber);

// The folder of a path with its separator, and the name after it ('/' and '\' both separate).
std::string FolderOf(const std::string& path);
std::string NameOf(const std::string& path);
// The folder with a separator at its end.
std::string WithSeparator(const std::string& folder);

// Window titles by kind: plain notepads carry their number, file-log notepads the file time.
std::string PlainTitle(int nShownNumber, const std::string& name, bool bModified);
std::string FileLogTitle(const std::string& name, std::time_t fileTime, bool bModified);

} // namespace NotepadNames
