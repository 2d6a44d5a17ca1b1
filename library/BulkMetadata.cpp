/*
 * Changes a cut's header in memory from three sources: the editor's enabled rows, the names of its
 * folders, and fields packed into its file name. The sources treat existing values differently:
 * the editor overwrites, folder names fill only empty fields, and a file name overwrites with the
 * parts it has. The order in which a caller combines them therefore decides which value stays.
 * SplitPathLevels() yields two of the three names ApplyPathIntoInfo() takes. Nothing here writes a
 * file; storing the header is left to the caller.
 */
#include "library/BulkMetadata.h"

#include "audio/CAudioFileHeader.h"
#include "library/CWavelogEditor.h"

#include <fmt/printf.h>

namespace BulkMetadata
{
namespace
{
// The position is the field code, so this order must match the cases of InfoField().
constexpr const char* kInfoFieldNames[kInfoFieldCount] = {"Description", "OutCue", "Artist", "Album",
                                                          "Year",        "ISRC",   "ISCII",  "Tag1"};

bool Used(const CWavelogEditor& editor, int nRow) { return editor.m_bUse[static_cast<size_t>(nRow)]; }
} // namespace

// A code out of range gives "Description", the same field InfoField() falls back to, so name and
// target agree.
const char* InfoFieldName(int nCode)
{
    return nCode >= 0 && nCode < kInfoFieldCount ? kInfoFieldNames[nCode] : kInfoFieldNames[0];
}

// The reference points into the header: assigning to it changes the header, and it is valid only
// as long as the header is. Code 0 is handled by the default case.
std::string& InfoField(CAudioFileHeader& header, int nCode)
{
    switch (nCode)
    {
    case 1: return header.OutCue;
    case 2: return header.Artist;
    case 3: return header.Album;
    case 4: return header.Year;
    case 5: return header.ISRC;
    case 6: return header.ISCII;
    case 7: return header.Tag1;
    default: return header.Description;
    }
}

bool AnyFieldEnabled(const CWavelogEditor& editor)
{
    // The scan starts at kRowCategory, so a bulk row numbered below it would not be noticed here.
    for (int nRow = kRowCategory; nRow < kWavelogEditorRows; ++nRow)
        if (Used(editor, nRow))
            return true;
    return false;
}

// An enabled row is copied even when its editor text is empty, which is how a field gets cleared
// in bulk; rows not enabled leave the header alone.
void ApplyMassUpdate(const CWavelogEditor& editor, CAudioFileHeader& header)
{
    const std::pair<int, std::string CAudioFileHeader::*> kTexts[] = {
        {kRowArtist, &CAudioFileHeader::Artist},         {kRowDescription, &CAudioFileHeader::Description},
        {kRowIntroTime, &CAudioFileHeader::IntroTime},   {kRowLastPlayed, &CAudioFileHeader::LastPlayed},
        {kRowOutcue, &CAudioFileHeader::OutCue},         {kRowOutroTime, &CAudioFileHeader::OutroTime},
        {kRowSavedBy, &CAudioFileHeader::SavedBy},       {kRowTimesPlayed, &CAudioFileHeader::TimesPlayed},
        {kRowCategory, &CAudioFileHeader::Category},     {kRowStatus, &CAudioFileHeader::Status},
        {kRowIntroFade, &CAudioFileHeader::IntroFade},   {kRowOutroFade, &CAudioFileHeader::OutroFade},
        {kRowStart, &CAudioFileHeader::StartDate},       {kRowStop, &CAudioFileHeader::StopDate},
        {kRowIsci, &CAudioFileHeader::ISCII},            {kRowIsrc, &CAudioFileHeader::ISRC},
        {kRowAlbum, &CAudioFileHeader::Album},           {kRowYear, &CAudioFileHeader::Year},
    };
    // Entry i here supplies the value for entry i of kTexts, so both tables must be changed
    // together and in the same order.
    const std::string CWavelogEditor::* const kValues[] = {
        &CWavelogEditor::m_strArtist,    &CWavelogEditor::m_strDescription, &CWavelogEditor::m_strIntroTime,
        &CWavelogEditor::m_strLastPlayed, &CWavelogEditor::m_strOutcue,     &CWavelogEditor::m_strOutroTime,
        &CWavelogEditor::m_strSavedBy,   &CWavelogEditor::m_strTimesPlayed, &CWavelogEditor::m_strCategory,
        &CWavelogEditor::m_strStatus,    &CWavelogEditor::m_strIntroFade,   &CWavelogEditor::m_strOutroFade,
        &CWavelogEditor::m_strStart,     &CWavelogEditor::m_strStop,        &CWavelogEditor::m_strIsci,
        &CWavelogEditor::m_strIsrc,      &CWavelogEditor::m_strAlbum,       &CWavelogEditor::m_strYear,
    };
    // Catches an entry added to one table only; it cannot notice two entries in a different order.
    static_assert(std::size(kTexts) == std::size(kValues));
    for (size_t i = 0; i < std::size(kTexts); ++i)
        if (Used(editor, kTexts[i].first))
            header.*kTexts[i].second = editor.*kValues[i];
    // Tag1 is kept out of the tables because its text is converted to the stored form first.
    if (Used(editor, kRowTag1))
        header.Tag1 = CWavelogEditor::TagTextToStored(editor.m_strTag1);
    if (Used(editor, kRowDayParts))
    {
        // The flags are assigned before EncodeDayParts() so that it runs with the new ones in
        // place.
        header.DayPartFlags = editor.m_DayParts;
        header.EncodeDayParts();
    }
    if (Used(editor, kRowSegments))
        header.Segments = editor.m_Segments;
}

// Finds the names by counting separators from the end. "C:\Media\Rock\Cuts\" has four, so path3 is
// "Rock" and path2 is "Cuts"; "C:\Rock\Cuts\" has three and is refused. The outputs are left
// untouched on false.
bool SplitPathLevels(const std::string& folder, std::string& path2, std::string& path3)
{
    std::vector<size_t> separators;
    for (size_t i = 0; i < folder.size(); ++i)
        if (folder[i] == '\\' || folder[i] == '/')
            separators.push_back(i);
    if (separators.size() < 4)
        return false;
    const size_t first = separators[separators.size() - 4];
    // A separator at the very start is a share's "\\"; this system's own root "/x" is a level.
    const bool bSystemRoot = folder.size() > 1 && folder[0] == '/' && folder[1] != '/';
    // "\\srv\share\" has four separators, but the fourth from the end is the leading one, so it is
    // refused. "/a/b/c/" also starts at 0 and passes, giving "b" and "c".
    if (first == 0 && !bSystemRoot)
        return false;
    const size_t third = separators[separators.size() - 3];
    const size_t second = separators[separators.size() - 2];
    const size_t last = separators.back();
    path3 = folder.substr(third + 1, second - third - 1);
    path2 = folder.substr(second + 1, last - second - 1);
    return true;
}

void ApplyPathIntoInfo(CAudioFileHeader& header, const std::array<int, 3>& codes, const std::string& path1,
                       const std::string& path2, const std::string& path3)
{
    const std::string* const values[] = {&path1, &path2, &path3};
    for (size_t i = 0; i < 3; ++i)
    {
        std::string& field = InfoField(header, codes[i]);
        // If two codes name the same field, the first non-empty value stays, because the field is
        // no longer empty for the next one.
        if (field.empty())
            field = *values[i];
    }
}

// "A12^Abba^SOS^^1975.wav" gives the new name "A12.wav", Artist "Abba", Description "SOS" and Year
// "1975"; the empty Album part keeps the header's value. Every refusal comes before the first
// write, so newName and header are then unchanged.
bool ExtractInfoFromName(const std::string& name, std::string& newName, CAudioFileHeader& header)
{
    const size_t c1 = name.find('^');
    if (c1 == std::string::npos || c1 < 1)
        return false;
    const size_t c2 = name.find('^', c1 + 1);
    if (c2 == std::string::npos)
        return false;
    const size_t point = name.rfind('.');
    const size_t d = point == std::string::npos ? name.size() : point;
    // The last dot must come after the second caret. In "A1^B.C^D" it lies inside the artist, so
    // the name is refused.
    if (d < c2)
        return false;
    newName = name.substr(0, c1) + name.substr(d);
    // Unlike the optional fields below, Artist is assigned even when its part is empty.
    header.Artist = name.substr(c1 + 1, c2 - c1 - 1);
    std::string* const fields[] = {&header.Description, &header.Album, &header.Year, &header.ISRC, &header.OutCue};
    size_t start = c2 + 1;
    for (std::string* field : fields)
    {
        if (start > d)
            break;
        size_t end = name.find('^', start);
        // The last part ends at the extension, so a caret beyond the dot is not taken as its end.
        if (end == std::string::npos || end > d)
            end = d;
        if (end > start)
            *field = name.substr(start, end - start);
        start = end + 1;
    }
    return true;
}

// The date is written month first and the time without seconds. The text carries its own line end,
// so it can be appended to a log as it is.
std::string ExtractLogLine(const std::string& oldPath, const std::string& newPath, const CTime& started)
{
    return fmt::sprintf("%s,%s,%02d/%02d/%04d %02d:%02d\n", oldPath, newPath, started.GetMonth(), started.GetDay(),
                        started.GetYear(), started.GetHour(), started.GetMinute());
}
} // namespace BulkMetadata
