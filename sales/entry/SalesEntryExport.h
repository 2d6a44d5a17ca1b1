#pragma once

#include "sales/SalesEntry.h"

#include <array>
#include <string>

// The entry export file: one account with its notes and old-call files, moved between sales
// databases or merged into another record of the same customer. "QV Sales Export File" and a
// NUL, then sections of a 16-bit tag, a 16-bit length and the data (little-endian): 0 the
// 1978-byte record, 1 the notes file, 2 the old-call file; an empty section is left out.
namespace SalesEntryExport
{

inline constexpr char kSignature[] = "QV Sales Export File";
inline constexpr size_t kSignatureSize = sizeof kSignature; // with its NUL
inline constexpr size_t kMaxSection = 65535;
inline constexpr const char* kCannotOpen = "Can't open import file. Aborting.";
inline constexpr const char* kInvalidFile = "Invalid import file. Aborting.";
inline constexpr const char* kFatalCaption = "FATAL ERROR";
inline constexpr const char* kCannotCreate = "Could not create %s";
inline constexpr const char* kTooLarge = "%s is larger than 65535 bytes and cannot be exported";

enum Tag : uint16_t
{
    kRecordTag = 0,
    kNotesTag = 1,
    kOldCallsTag = 2,
};

struct ExportContent
{
    SalesRecordImage record{};
    std::string notes;
    std::string oldCalls;
};

// The whole file; the notes and old calls must each fit a section.
std::string BuildFile(const ExportContent& content);
// False for a file that is too short, has another signature or a section that runs past its
// end; sections of unknown tags are skipped. A missing record section leaves a zeroed record.
bool ParseFile(const std::string& bytes, ExportContent& content);

// The 36 parts of an account the import offers, each to append or to replace.
inline constexpr int kRowCount = 36;
enum Row
{
    kRowNotes = 12,
    kRowHistoryCount = 27,
    kRowTopCall = 28,
    kRowCalls = 29,
    kRowNotesFile = 34,
    kRowOldCallsFile = 35,
};
const char* RowLabel(int row);
// Notes, the notes file and the old-call file are offered for an existing record only.
bool IsExistingRecordRow(int row);

struct ImportChoice
{
    bool bAppend = false;
    bool bReplace = false;
};
using ImportChoices = std::array<ImportChoice, kRowCount>;

// What the import dialog starts with before the mode greys anything.
ImportChoices StartingChoices();
// Takes the imported record's fields over into the current one as rows 0..33 choose. Every text
// field taken over ends with a NUL.
void ApplyToRecord(const ImportChoices& choices, const SalesRecordImage& imported, SalesRecordImage& current);

} // namespace SalesEntryExport
