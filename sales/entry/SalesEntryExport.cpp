/*
 * Writes an account to a tagged export file, reads it back, and merges the imported record into
 * another one field by field. BuildFile and ParseFile mirror each other and handle only the file's
 * sections. ApplyToRecord then walks kRows, which gives each row's place in the raw record image
 * and its Kind, and lets Replace or Append act on it by that Kind. Both images must have the same
 * layout, since a field is read and written at the same offset. The notes and old-call texts are
 * not merged here.
 */
#include "sales/entry/SalesEntryExport.h"

#include <algorithm>
#include <cstring>

namespace SalesEntryExport
{
namespace
{

void PutWord(std::string& out, uint16_t value)
{
    out += static_cast<char>(value & 0xff);
    out += static_cast<char>(value >> 8);
}

// The casts to unsigned char matter: where char is signed, a byte of 0x80 or more would be
// sign-extended and spoil the other half of the word. The caller must have checked that two bytes
// are left.
uint16_t GetWord(const std::string& bytes, size_t position)
{
    return static_cast<uint16_t>(static_cast<unsigned char>(bytes[position]) |
                                 static_cast<unsigned char>(bytes[position + 1]) << 8);
}

// The length is stored in 16 bits, so callers must pass at most kMaxSection bytes; a longer one
// would be written with a wrapped length and its data would be read as further sections.
void PutSection(std::string& out, uint16_t tag, const char* data, size_t length)
{
    if (length == 0)
        return;
    PutWord(out, tag);
    PutWord(out, static_cast<uint16_t>(length));
    out.append(data, length);
}

// Put together byte by byte, because fields such as the one at 394 are not aligned to four bytes
// and the file's byte order must not depend on the machine.
uint32_t Get32(const SalesRecordImage& image, size_t offset)
{
    uint32_t value = 0;
    for (size_t n = 0; n < 4; ++n)
        value |= static_cast<uint32_t>(image[offset + n]) << (8 * n);
    return value;
}

void Put32(SalesRecordImage& image, size_t offset, uint32_t value)
{
    for (size_t n = 0; n < 4; ++n)
        image[offset + n] = static_cast<unsigned char>(value >> (8 * n));
}

uint16_t Get16(const SalesRecordImage& image, size_t offset)
{
    return static_cast<uint16_t>(image[offset] | image[offset + 1] << 8);
}

void Put16(SalesRecordImage& image, size_t offset, uint16_t value)
{
    image[offset] = static_cast<unsigned char>(value & 0xff);
    image[offset + 1] = static_cast<unsigned char>(value >> 8);
}

void CopyBytes(const SalesRecordImage& from, SalesRecordImage& to, size_t offset, size_t size)
{
    std::memcpy(to.data() + offset, from.data() + offset, size);
}

// Decides what Append and Replace do with a row. A new kind needs a case in Append, and also one
// in Replace unless a plain copy of the field is right.
enum class Kind
{
    text,     // copied; the field ends with a NUL
    sum32,    // Append adds
    average16,
    larger32,
    smaller32,
    taken32,  // Append takes the imported value too
    taken16,
    summary,  // Append merges the two texts
    calls,    // Append does nothing; Replace brings the count and the ring
    none,
    file,     // the notes and old-call files, done by the screen
};

// For text rows the size includes the closing NUL, so a size of 26 holds 25 characters.
struct RowSpec
{
    const char* label;
    Kind kind;
    size_t offset;
    size_t size;
};

// The position in this table is the row number, so the order must agree with the Row enum and with
// the choices array: Notes has to stay at 12, Calls at 29 and the two files last. Offsets need not
// rise; Top Call at 426 stands before Calls at 424.
constexpr RowSpec kRows[kRowCount] = {
    {"Account Name", Kind::text, 16, 26},
    {"Account ID", Kind::text, 42, 7},
    {"Business Code", Kind::text, 49, 11},
    {"Town", Kind::text, 60, 11},
    {"Caller", Kind::text, 71, 5},
    {"Sales Rep", Kind::text, 76, 5},
    {"Phone Number", Kind::text, 81, 21},
    {"Fax Number", Kind::text, 102, 15},
    {"Old Recall Date", Kind::text, 117, 9},
    {"Old Recall Time", Kind::text, 126, 9},
    {"Contact Name", Kind::text, 135, 26},
    {"Contact Title", Kind::text, 161, 16},
    {"Notes", Kind::summary, 177, 51},
    {"Address1", Kind::text, 228, 36},
    {"Address2", Kind::text, 264, 36},
    {"City", Kind::text, 300, 21},
    {"State", Kind::text, 321, 11},
    {"Zip", Kind::text, 332, 11},
    {"Email", Kind::text, 343, 51},
    {"Total Calls", Kind::sum32, 394, 4},
    {"Total Pitches", Kind::sum32, 398, 4},
    {"Total Buys", Kind::sum32, 402, 4},
    {"Hit Percentage", Kind::average16, 406, 2},
    {"Max Yes Pitch", Kind::larger32, 408, 4},
    {"Min Yes Pitch", Kind::smaller32, 412, 4},
    {"Total Bought", Kind::sum32, 416, 4},
    {"Earned Per Call", Kind::sum32, 420, 4},
    {"History Count", Kind::none, 0, 0},
    {"Top Call", Kind::taken16, 426, 2},
    {"Calls", Kind::calls, 424, 2},
    {"Total Busy", Kind::sum32, 1928, 4},
    {"Total Not In", Kind::sum32, 1932, 4},
    {"Total Answering Machine", Kind::sum32, 1936, 4},
    {"Callback Time", Kind::taken32, 1940, 4},
    {"Notes File", Kind::file, 0, 0},
    {"Old Calls File", Kind::file, 0, 0},
};

// The ring fills the gap between Top Call, which ends at 428, and Total Busy at 1928 (428 + 1500).
constexpr size_t kRingOffset = 428;
constexpr size_t kRingSize = 1500;

std::string FieldText(const SalesRecordImage& image, const RowSpec& row)
{
    const char* start = reinterpret_cast<const char*>(image.data() + row.offset);
    // strnlen keeps a field without a NUL from running on into the next one.
    return std::string(start, strnlen(start, row.size));
}

void MergeSummary(const SalesRecordImage& imported, SalesRecordImage& current, const RowSpec& row)
{
    const std::string added = FieldText(imported, row);
    if (added.empty())
        return;
    const std::string own = FieldText(current, row);
    // The current text goes first, so a cut costs the end of the imported one: 30 + 1 + 30
    // characters are cut to 50, which keeps 19 of the imported 30.
    std::string merged = own.empty() ? added : own + " " + added;
    merged.resize(std::min(merged.size(), row.size - 1));
    // Clears the whole field first, which also supplies the closing NUL, as the merged text is at
    // most one byte shorter than the field.
    std::memset(current.data() + row.offset, 0, row.size);
    std::memcpy(current.data() + row.offset, merged.data(), merged.size());
}

void Append(const RowSpec& row, const SalesRecordImage& imported, SalesRecordImage& current)
{
    switch (row.kind)
    {
    case Kind::sum32: Put32(current, row.offset, Get32(current, row.offset) + Get32(imported, row.offset)); break;
    case Kind::average16:
        // The sum is formed as int and cannot overflow 16 bits. It is the plain mean of the two
        // figures, rounded down: 45 and 30 give 37.
        Put16(current, row.offset,
              static_cast<uint16_t>((Get16(current, row.offset) + Get16(imported, row.offset)) / 2));
        break;
    case Kind::larger32:
        Put32(current, row.offset, std::max(Get32(current, row.offset), Get32(imported, row.offset)));
        break;
    case Kind::smaller32:
        Put32(current, row.offset, std::min(Get32(current, row.offset), Get32(imported, row.offset)));
        break;
    case Kind::summary: MergeSummary(imported, current, row); break;
    case Kind::calls:
    case Kind::none:
    case Kind::file: break;
    case Kind::text:
    case Kind::taken32:
    case Kind::taken16: CopyBytes(imported, current, row.offset, row.size); break;
    }
}

void Replace(const RowSpec& row, const SalesRecordImage& imported, SalesRecordImage& current)
{
    switch (row.kind)
    {
    case Kind::none:
    case Kind::file: break;
    // The count and the ring are copied together, so that the count still describes the entries
    // beside it.
    case Kind::calls:
        CopyBytes(imported, current, row.offset, row.size);
        CopyBytes(imported, current, kRingOffset, kRingSize);
        break;
    default: CopyBytes(imported, current, row.offset, row.size); break;
    }
}

} // namespace

std::string BuildFile(const ExportContent& content)
{
    // The size is passed explicitly because the signature's own NUL belongs to the file. With
    // empty notes and old calls the file is 21 + 4 + 1978 = 2003 bytes.
    std::string out(kSignature, kSignatureSize);
    PutSection(out, kRecordTag, reinterpret_cast<const char*>(content.record.data()), content.record.size());
    PutSection(out, kNotesTag, content.notes.data(), std::min(content.notes.size(), kMaxSection));
    PutSection(out, kOldCallsTag, content.oldCalls.data(), std::min(content.oldCalls.size(), kMaxSection));
    return out;
}

// A wrong signature leaves content untouched, but a broken section is found only after earlier
// ones were stored, so use content only when this returns true. If a tag occurs twice, the later
// section wins.
bool ParseFile(const std::string& bytes, ExportContent& content)
{
    if (bytes.size() < kSignatureSize || bytes.compare(0, kSignatureSize, std::string(kSignature, kSignatureSize)) != 0)
        return false;
    content = ExportContent{};
    size_t position = kSignatureSize;
    while (position < bytes.size())
    {
        if (bytes.size() - position < 4)
            return false;
        const uint16_t tag = GetWord(bytes, position);
        const size_t length = GetWord(bytes, position + 2);
        position += 4;
        // position never passes the end, so the subtraction cannot wrap; comparing what is left
        // with the length comes before any byte of the section is read.
        if (bytes.size() - position < length)
            return false;
        const char* data = bytes.data() + position;
        if (tag == kRecordTag)
        {
            // A shorter record section leaves the rest of the image zero, and the excess of a
            // longer one is dropped.
            content.record.fill(0);
            std::memcpy(content.record.data(), data, std::min(length, content.record.size()));
        }
        else if (tag == kNotesTag)
            content.notes.assign(data, length);
        else if (tag == kOldCallsTag)
            content.oldCalls.assign(data, length);
        position += length;
    }
    return true;
}

const char* RowLabel(int row)
{
    return row >= 0 && row < kRowCount ? kRows[row].label : "";
}

bool IsExistingRecordRow(int row)
{
    return row == kRowNotes || row == kRowNotesFile || row == kRowOldCallsFile;
}

ImportChoices StartingChoices()
{
    ImportChoices choices;
    for (ImportChoice& choice : choices)
        choice.bReplace = true;
    // These three start on append. For Calls that means the current record keeps its own count and
    // ring, since Append does nothing for that kind.
    for (const int row : {int(kRowCalls), int(kRowNotesFile), int(kRowOldCallsFile)})
        choices[static_cast<size_t>(row)] = {true, false};
    return choices;
}

void ApplyToRecord(const ImportChoices& choices, const SalesRecordImage& imported, SalesRecordImage& current)
{
    for (int n = 0; n < kRowNotesFile; ++n)
    {
        const RowSpec& row = kRows[n];
        const ImportChoice& choice = choices[static_cast<size_t>(n)];
        // Replace wins when both flags are set; with neither, the field stays as it is.
        if (choice.bReplace)
            Replace(row, imported, current);
        else if (choice.bAppend)
            Append(row, imported, current);
        // An imported field may fill its whole size without a NUL. Numeric rows are left out,
        // because their last byte is the highest part of the value.
        if ((choice.bReplace || choice.bAppend) && (row.kind == Kind::text || row.kind == Kind::summary))
            current[row.offset + row.size - 1] = 0;
    }
}

} // namespace SalesEntryExport
