// What the deck's list shows: the cell texts asked for on demand, each row's colours and
// weights, the command and category colours, and the column widths kept in the settings.
#include "automation/deck/CMallowbyView.h"

#include "audio/CAudioFileHeader.h"
#include "automation/deck/DeckCommandColors.h"
#include "automation/deck/IDeckDisplay.h"
#include "core/settings/CIniCache.h"

#include <algorithm>

namespace
{
// Answers the list control's questions about text, colours and widths from the playlist and the
// deck's own tables. Two numberings run through the code: a column id says what a column holds, a
// position says where it is shown, and m_nColumnMap turns a position into an id. Stored widths are
// kept by id, while cell requests, row styles and the display's widths go by position. Colours
// come from the command table first and the category table second, which borrows its fallback from
// the first. Width changes made by the program raise m_bSkipWidthCheck, so that SyncColumnWidths
// does not store them as the user's.
constexpr const char* kAutomation = "Automation";
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 128, 0);
constexpr size_t kPlayWaveType = 36;

bool IsOneOf(int nType, std::initializer_list<int> types)
{
    return std::find(types.begin(), types.end(), nType) != types.end();
}

// Compares character by character, ignoring case; a text shorter than the prefix does not match.
bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    for (size_t n = 0; prefix[n] != '\0'; ++n)
        if (n >= text.size() || std::tolower(static_cast<unsigned char>(text[n])) !=
                                    std::tolower(static_cast<unsigned char>(prefix[n])))
            return false;
    return true;
}

// These ids are the columns that ShownColumnWidths gives a width of 0 when audio information is
// not shown.
bool IsInformationColumn(int nColumnId)
{
    return nColumnId >= 5 && nColumnId <= 14;
}
} // namespace

std::string CMallowbyView::GetCellText(int nLine, int nPosition)
{
    std::string text;
    // A line or position out of range is no error: it leaves the text empty and the cell gets a
    // single space.
    CPlaylistCommand* pLine = nLine >= 0 && nLine < m_Playlist.GetLineCount() ? m_Playlist.GetLine(nLine) : nullptr;
    const int nColumnId = nPosition >= 0 && nPosition < m_nColumnCount ? m_nColumnMap[static_cast<size_t>(nPosition)] : -1;
    if (pLine)
        switch (nColumnId)
        {
        case 0: text = std::to_string(nLine + 1); break;
        case 1: pLine->FormatStartTime(text, nLine, false); break;
        case 2: pLine->FormatEndTime(text, nLine, false); break;
        case 3: pLine->GetName(text); break;
        case 4: pLine->GetParameters(text, nLine); break;
        case 5: pLine->GetDescription(text, nLine); break;
        case 6: pLine->GetOutcue(text, nLine); break;
        case 7: pLine->GetArtist(text, nLine); break;
        case 8: pLine->GetStartDate(text, nLine); break;
        case 9: pLine->GetStopDate(text, nLine); break;
        case 10: pLine->GetIntro(text, nLine); break;
        case 11: pLine->GetIntroType(text, nLine); break;
        case 12: pLine->GetOutro(text, nLine); break;
        case 13: pLine->GetOutroType(text, nLine); break;
        // The length has a column of its own only in the multicolumn layout; otherwise this cell
        // stays blank.
        case 14:
            if (IsMulticolumnAudioInfo())
                pLine->FormatLength(text, nLine, false);
            break;
        case 15: pLine->GetStatusText(nLine, text); break;
        default: break;
        }
    if (text.empty())
        return " ";
    // Cuts the text to leave room for a terminating null in a buffer of kCellTextBuffer
    // characters.
    if (text.size() >= static_cast<size_t>(kCellTextBuffer))
        text.resize(kCellTextBuffer - 1);
    return text;
}

// Returns kColumns, which is no valid position, when the column is not shown; callers must test
// for it before indexing.
int CMallowbyView::PositionOfColumn(int nColumnId) const
{
    for (int n = 0; n < m_nColumnCount; ++n)
        if (m_nColumnMap[static_cast<size_t>(n)] == nColumnId)
            return n;
    return kColumns;
}

bool CMallowbyView::IsMulticolumnAudioInfo() const
{
    return m_hooks.IsMulticolumnAudioInfo && m_hooks.IsMulticolumnAudioInfo();
}

void CMallowbyView::LoadCommandColors()
{
    for (int nType = 0; nType < kPlaylistCommandTypeCount; ++nType)
    {
        const DECK_COLOR_KEY& key = ColorKeyOfType(nType);
        m_crCommandColors[static_cast<size_t>(nType)] =
            ReadDeckColor(m_services.pSettings, kCommandColorsSection, key.pszKey, key.crDefault);
    }
}

// LoadCommandColors has to run first: the colour of type 36 is read from its table as the default
// for each category.
void CMallowbyView::LoadCategoryColors()
{
    m_categoryNames = m_hooks.LoadCategoryNames ? m_hooks.LoadCategoryNames() : std::vector<std::string>{};
    const COLORREF crPlayWave = m_crCommandColors[kPlayWaveType];
    for (size_t n = 0; n < m_crCategoryColors.size(); ++n)
    {
        // Slots without a category are filled as well, so no colour from an earlier load remains
        // in them.
        if (n >= m_categoryNames.size())
        {
            m_crCategoryColors[n] = crPlayWave;
            continue;
        }
        const std::string& name = m_categoryNames[n];
        m_crCategoryColors[n] = ReadDeckColor(m_services.pSettings, kCategoryColorsSection,
                                              name.empty() ? std::string("Default") : name, crPlayWave);
    }
}

// Types outside the list below take their command colour. The listed ones take the colour of their
// audio's category, found by its index in m_categoryNames, and fall back to the command colour
// when the category is unknown.
COLORREF CMallowbyView::LineColor(CPlaylistCommand& line, int nLine)
{
    const int nType = line.GetType();
    // The clamp keeps an unexpected type number inside the colour table.
    const COLORREF crType = m_crCommandColors[static_cast<size_t>(std::clamp(nType, 0, kPlaylistCommandTypeCount - 1))];
    if (!IsOneOf(nType, {0, 23, 36, 41, 71, 59, 63, 65}))
        return crType;
    const std::shared_ptr<CAudioFileHeader> pHeader = line.GetAudioInfo(nLine);
    // A line without audio information is looked up as "Default", which gives a category colour
    // only if the loaded names include it.
    const std::string category = pHeader ? pHeader->Category : std::string("Default");
    const auto found = std::find(m_categoryNames.begin(), m_categoryNames.end(), category);
    const auto nIndex = static_cast<size_t>(found - m_categoryNames.begin());
    // Only the first 26 categories have colours of their own; later ones keep the type's.
    if (found == m_categoryNames.end() || nIndex >= m_crCategoryColors.size())
        return crType;
    return m_crCategoryColors[nIndex];
}

// Built in layers, where later steps overwrite earlier ones: base colours for each column, then
// marks that depend on the line's type, then the background, and last the selection. Moving a step
// changes which one wins.
DECK_ROW_STYLE CMallowbyView::GetRowStyle(int nLine, bool bSelected)
{
    DECK_ROW_STYLE style;
    CPlaylistCommand* pLine = m_Playlist.GetLine(nLine);
    if (!pLine)
        return style;
    const COLORREF crLine = LineColor(*pLine, nLine);
    const auto idAt = [this](int nPosition) { return m_nColumnMap[static_cast<size_t>(nPosition)]; };
    for (int p = 0; p < m_nColumnCount; ++p)
    {
        const int id = idAt(p);
        const auto n = static_cast<size_t>(p);
        if (id == 0)
            style.crText[n] = kColorWindowText;
        else if (id == 1 || id == 2 || id == 15)
            style.crText[n] = kRed, style.bBold[n] = true;
        else
            style.crText[n] = crLine, style.bBold[n] = true;
    }
    const auto markColumns = [&](std::initializer_list<int> ids, auto&& mark) {
        for (int p = 0; p < m_nColumnCount; ++p)
            if (std::find(ids.begin(), ids.end(), idAt(p)) != ids.end())
                mark(static_cast<size_t>(p));
    };
    // Searches the text as the cell shows it, so the "!!!" test sees the shortened text. A column
    // that is not shown counts as not having it.
    const auto cellHas = [&](int nColumnId, const char* what) {
        const int nPosition = PositionOfColumn(nColumnId);
        return nPosition < kColumns && GetCellText(nLine, nPosition).find(what) != std::string::npos;
    };
    const auto markRedBold = [&](size_t n) { style.crText[n] = kRed, style.bBold[n] = true; };
    const auto markNormal = [&](size_t n) { style.bBold[n] = false; };
    const std::initializer_list<int> kInformation{3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    const int nType = pLine->GetType();
    if (IsOneOf(nType, {0, 23, 36, 41, 43, 71}))
    {
        if (cellHas(15, "!!!") || cellHas(4, "!!!"))
            markColumns({4, 8, 9}, markRedBold);
    }
    else if (nType == 29)
    {
        markColumns({4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, markNormal);
        markColumns({3}, markRedBold);
    }
    else if (nType == 30 || nType == 32)
    {
        std::string status;
        pLine->GetStatusText(nLine, status);
        // Case is ignored, and "Long " includes its space: "long 0:05" matches, "Longer" does not.
        const bool bOffLength = StartsWithNoCase(status, "Long ") || StartsWithNoCase(status, "Short");
        style.crText[15] = bOffLength ? kRed : kGreen;
    }
    else if (IsOneOf(nType, {59, 63, 65, 69}))
    {
        if (cellHas(4, "!!!"))
            markColumns({4, 8, 9}, markRedBold);
    }
    else if (!IsOneOf(nType, {1, 4, 5, 6, 7, 8, 9, 11, 14, 15, 16, 17, 18, 19, 20, 21, 22, 25, 27, 28, 34, 35, 37,
                              38, 39, 40, 42, 62, 70}))
        markColumns(kInformation, markNormal);

    // The next line is marked only while a jump is pending. If it is also the current line, the
    // current line's colour replaces this one below.
    if (IsRunning() && m_Playlist.m_bJump && nLine == m_Playlist.m_nNextCommand)
        style.crBack = kColorNextLine;
    // Selection overrides every text colour, red warnings included, as well as the running deck's
    // backgrounds; the bold marks stay.
    if (bSelected)
    {
        style.crText.fill(kColorHighlightText);
        style.crBack = kColorHighlight;
    }
    else if (IsRunning() && nLine == m_Playlist.m_nCurrentCommand)
        style.crBack = kColorCurrentLine;
    return style;
}

void CMallowbyView::LoadColumnWidths()
{
    for (int id = 0; id < kColumns; ++id)
    {
        const std::string key = std::string("Column_Width_") + kColumnTable[static_cast<size_t>(id)].pszWidthKey;
        const int nDefault = kColumnTable[static_cast<size_t>(id)].nDefaultWidth;
        m_nColumnWidths[static_cast<size_t>(id)] =
            m_services.pSettings ? m_services.pSettings->GetInt(kAutomation, key, nDefault, true) : nDefault;
    }
}

void CMallowbyView::SaveColumnWidths()
{
    if (!m_services.pSettings)
        return;
    for (int id = 0; id < kColumns; ++id)
    {
        const std::string key = std::string("Column_Width_") + kColumnTable[static_cast<size_t>(id)].pszWidthKey;
        m_services.pSettings->PutInt(kAutomation, key, m_nColumnWidths[static_cast<size_t>(id)]);
    }
}

// Turns widths kept by id into widths by position. A hidden information column is given 0 here
// while its stored width stays as it was, so showing it again restores it. Positions past
// m_nColumnCount stay 0.
std::array<int, CMallowbyView::kColumns> CMallowbyView::ShownColumnWidths(bool bShowInformation) const
{
    std::array<int, kColumns> widths{};
    for (int p = 0; p < m_nColumnCount; ++p)
    {
        const int id = m_nColumnMap[static_cast<size_t>(p)];
        widths[static_cast<size_t>(p)] = IsInformationColumn(id) && !bShowInformation ? 0 : m_nColumnWidths[static_cast<size_t>(id)];
    }
    return widths;
}

void CMallowbyView::ApplyColumnWidths(bool bShowInformation)
{
    if (m_pDisplay)
        m_pDisplay->SetColumnWidths(ShownColumnWidths(bShowInformation));
    // Every deck's next width check would take the widths just set for the user's drag.
    if (m_hooks.ForEachDeck)
        m_hooks.ForEachDeck([](CMallowbyView& deck) { deck.m_bSkipWidthCheck = true; });
    else
        m_bSkipWidthCheck = true;
}

// Raises each shown column to at least 40: a width of 0 becomes 40, one of 120 stays. The display
// is not told here; the new widths are only kept and saved.
void CMallowbyView::WidenNarrowColumns()
{
    for (int p = 0; p < m_nColumnCount; ++p)
    {
        int& nWidth = m_nColumnWidths[static_cast<size_t>(m_nColumnMap[static_cast<size_t>(p)])];
        nWidth = std::max(nWidth, 40);
    }
    SaveColumnWidths();
}

// Returns false without changes while the deck is busy. The zero widths are not written to the
// settings here, but they replace the widths in memory, so a later SaveColumnWidths stores them.
bool CMallowbyView::SetDjViewColumns()
{
    if (m_bBusy)
        return false;
    // SEQ#, Parameters, Outcue, Start Date/Time, Stop Date/Time, Intro Type, Outro Type.
    for (const size_t id : {0U, 4U, 6U, 8U, 9U, 11U, 13U})
        m_nColumnWidths[id] = 0;
    ApplyColumnWidths(true);
    return true;
}

// Compares the display's widths with the stored ones and takes over what the user dragged. A
// column stored as 80 and now shown at 120 is kept as 120, saved, and the result is true. The
// result is false when nothing differs or the check is being skipped.
bool CMallowbyView::SyncColumnWidths(const std::array<int, kColumns>& currentByPosition)
{
    bool bDiffered = false;
    const bool bInformationShown = IsMulticolumnAudioInfo();
    for (int p = 0; p < m_nColumnCount; ++p)
    {
        const auto id = static_cast<size_t>(m_nColumnMap[static_cast<size_t>(p)]);
        // Hidden information columns cannot be dragged: their stored width stands.
        const int nCurrent = IsInformationColumn(static_cast<int>(id)) && !bInformationShown
                                 ? m_nColumnWidths[id]
                                 : currentByPosition[static_cast<size_t>(p)];
        if (nCurrent == m_nColumnWidths[id])
            continue;
        bDiffered = true;
        if (!m_bSkipWidthCheck)
            m_nColumnWidths[id] = nCurrent;
    }
    // The skip flag is cleared only here, once the display agrees with the stored widths. Until
    // then each check ignores the differences, so widths still on their way to the display are not
    // mistaken for a drag.
    if (!bDiffered)
    {
        m_bSkipWidthCheck = false;
        return false;
    }
    if (m_bSkipWidthCheck)
        return false;
    SaveColumnWidths();
    return true;
}

// The font is remembered and stored, but not passed to the display here, and the user is told that
// a restart may be needed.
void CMallowbyView::SetListFont(const LOGFONT& font)
{
    m_listFont = font;
    m_bFontChosen = true;
    if (m_services.pSettings)
        m_services.pSettings->PutFont(kAutomation, "Font", m_listFont);
    m_services.Message("After you change the font or point size, the change may not\ntake full effect until you exit "
                       "and restart the program.\n\nBe sure nothing is playing or recording when you exit the\n"
                       "software, or you could take your station off the air!!!",
                       "Warning");
}
