// The on-air screen draws itself: everything goes into an off-screen pixmap that is copied to the
// window in one block, so repaints at the timer's pace do not flicker.
#include "players/ui/C10DeckView.h"

#include "shell/app/CQVApp.h"
#include "core/CTimers.h"
#include "ui/ColorRef.h"

#include <QFontMetrics>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPaintEvent>
#include <QPixmap>

#include <algorithm>

namespace
{
// These colours do more than mark deck states: the presets reuse the ejected, loaded, playing and
// played ones, and the VU bars and their label use the played one, so changing a value here
// changes those places too.
constexpr COLORREF kEjectedColor = RGB(200, 100, 0);
constexpr COLORREF kLoadedColor = RGB(0, 192, 192);
constexpr COLORREF kCuedColor = RGB(255, 0, 255);
constexpr COLORREF kPlayingColor = RGB(0, 255, 0);
constexpr COLORREF kPlayedColor = RGB(255, 0, 0);
constexpr COLORREF kCurrentLineColor = RGB(0, 128, 255);
constexpr COLORREF kSelectedColor = RGB(255, 255, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Text formats: plain, with an ellipsis at the end or in the middle of a path, one line, or not
// clipped to its rectangle.
enum TextFormat
{
    TEXT_PLAIN,
    TEXT_END_ELLIPSIS,
    TEXT_PATH_ELLIPSIS,
    // Line breaks in the text become spaces, so that an entry of several lines stays on its one
    // row.
    TEXT_SINGLE_LINE,
    TEXT_UNCLIPPED,
};

// A RECT's right and bottom lie just outside it, while a QRect built from two points includes
// both. RECT{0, 0, 10, 5} therefore becomes the points (0, 0) to (9, 4), again 10 wide and 5 high.
QRect ToQRect(const RECT& rc)
{
    return QRect(QPoint(rc.left, rc.top), QPoint(rc.right - 1, rc.bottom - 1));
}

// A state without a case of its own gets the ejected colour, so a new deck state needs a case here
// to look different.
COLORREF DeckColor(int nState)
{
    switch (nState)
    {
    case DECK_LOADED:
    case DECK_PAUSED:
    case DECK_STOPPED: return kLoadedColor;
    case DECK_CUED: return kCuedColor;
    case DECK_PLAYING: return kPlayingColor;
    case DECK_PLAYED: return kPlayedColor;
    default: return kEjectedColor;
    }
}

// A font of the given face, weight and pixel height; fontconfig stands in a near face when the
// named one is not installed.
QFont MakeFont(const QFont& base, const char* face, int nWeight, int nHeight)
{
    QFont font(base);
    font.setFamilies({QString::fromUtf8(face), "DejaVu Sans"});
    font.setWeight(QFont::Weight(std::clamp(nWeight, 1, 1000)));
    // The height is the character cell's, as the screen's layout measures it: the em size is
    // scaled down by the face's own cell-to-em ratio.
    font.setPixelSize(std::max(1, nHeight));
    const int nCell = QFontMetrics(font).height();
    // Only a cell that came out too high is corrected: for a height of 20 and a measured cell of
    // 24 the em size becomes 20 * 20 / 24 = 16. A face with a lower cell keeps the full height.
    if (nCell > nHeight)
        font.setPixelSize(std::max(1, nHeight * nHeight / nCell));
    return font;
}

// The largest font of the face no higher than nHeight in which the text fits nWidth.
QFont FittingFont(const QFont& base, const char* face, int nWeight, int nHeight, const QString& text, int nWidth)
{
    QFont font = MakeFont(base, face, nWeight, nHeight);
    // The text is measured again after each step, because a font's width does not shrink exactly
    // in step with its height. At height 1 the loop gives up, even if the text is still too wide.
    for (int nAdvance = QFontMetrics(font).horizontalAdvance(text); nAdvance > nWidth && nHeight > 1;
         nAdvance = QFontMetrics(font).horizontalAdvance(text))
    {
        // The height is scaled by the ratio of the place to the text: 40 high, 160 wide in a place
        // of 100 gives 25. Taking at least one off each time makes the loop end even when the
        // division would leave the height as it was.
        nHeight = std::min(nHeight - 1, nHeight * std::max(nWidth, 1) / nAdvance);
        font = MakeFont(base, face, nWeight, std::max(nHeight, 1));
    }
    return font;
}

// Draws at the top left of the rectangle in the painter's current font and pen. The ellipsis is
// measured with that same font, so callers set the font first.
void DrawText(QPainter& painter, const RECT& rc, const std::string& text, TextFormat format)
{
    const QRect rect = ToQRect(rc);
    QString shown = QString::fromStdString(text);
    int nFlags = Qt::AlignLeft | Qt::AlignTop;
    if (format == TEXT_END_ELLIPSIS || format == TEXT_PATH_ELLIPSIS)
        shown = painter.fontMetrics().elidedText(shown, format == TEXT_END_ELLIPSIS ? Qt::ElideRight : Qt::ElideMiddle,
                                                 rect.width());
    if (format == TEXT_SINGLE_LINE)
        shown.replace('\n', ' ');
    if (format == TEXT_UNCLIPPED)
        nFlags |= Qt::TextDontClip;
    // Saving and restoring keeps the clip rectangle from cutting off whatever is drawn next.
    painter.save();
    if (format != TEXT_UNCLIPPED)
        painter.setClipRect(rect);
    painter.drawText(rect, nFlags, shown);
    painter.restore();
}

// A text without a backslash comes back whole, and one that ends in a backslash gives an empty
// string.
std::string AfterLastBackslash(const std::string& path)
{
    const size_t n = path.rfind('\\');
    return n == std::string::npos ? path : path.substr(n + 1);
}

// The import file's name without its folder and extension.
std::string ImportListTitle(std::string path)
{
    // Both kinds of slash are made one, so that the search for the last backslash works on either
    // form of path.
    std::replace(path.begin(), path.end(), '/', '\\');
    std::string name = AfterLastBackslash(path);
    // Only the last dot counts: "lists/mon.am.txt" gives "mon.am".
    const size_t nDot = name.rfind('.');
    return nDot == std::string::npos ? name : name.substr(0, nDot);
}
} // namespace

// Fills the face with the painter's current brush and pen, so callers set both beforehand. Two
// light and two dark lines make the edge, swapped when pressed; the outer pair lies one pixel
// outside rc, which neighbouring drawing has to allow for. The pen is put back at the end, and the
// brush is never touched.
void C10DeckView::DrawBevel(QPainter& painter, const RECT& rc, bool bPressed)
{
    // With a one-pixel pen drawRect covers one pixel more than the given size, so the size is
    // reduced by one: a RECT from 10 to 30 is painted on columns 10 to 29.
    painter.drawRect(QRect(rc.left, rc.top, rc.right - rc.left - 1, rc.bottom - rc.top - 1));
    const QPen previous = painter.pen();
    const QPen topLeft(bPressed ? Qt::black : Qt::white, 1);
    const QPen bottomRight(bPressed ? Qt::white : Qt::black, 1);
    painter.setPen(topLeft);
    painter.drawPolyline(QPolygon({QPoint(rc.left, rc.bottom - 2), QPoint(rc.left, rc.top), QPoint(rc.right - 1, rc.top)}));
    painter.drawPolyline(
        QPolygon({QPoint(rc.left - 1, rc.bottom - 1), QPoint(rc.left - 1, rc.top - 1), QPoint(rc.right, rc.top - 1)}));
    painter.setPen(bottomRight);
    painter.drawPolyline(QPolygon(
        {QPoint(rc.left, rc.bottom - 1), QPoint(rc.right - 1, rc.bottom - 1), QPoint(rc.right - 1, rc.top - 1)}));
    painter.drawPolyline(
        QPolygon({QPoint(rc.left - 1, rc.bottom), QPoint(rc.right, rc.bottom), QPoint(rc.right, rc.top - 2)}));
    painter.setPen(previous);
}

// Runs in a fixed order: the layout is matched to the window, OnDraw fills the pixmap, and the
// pixmap is copied to the widget. The timer marks follow that order: 0 after the layout, 1 to 7
// inside OnDraw, 9 after the copy.
void C10DeckView::paintEvent(QPaintEvent*)
{
    CTimers timers;
    timers.SetReportFile(m_model.m_strTimerLogFile);
    timers.Start();
    timers.AddReportLine("OnDraw:\n");
    const QRect client = DrawingArea();
    const RECT rcClient{0, 0, client.width(), client.height()};
    // The rectangles are worked out again only when the drawing area has changed size. This has to
    // come before OnDraw, which takes its positions from the layout.
    if (!(rcClient == m_model.m_layout.rcClient))
        m_model.LayoutScreen(client.width(), client.height());
    timers.Mark(0);
    // An area without width or height gives a null pixmap that cannot be painted on; the event
    // then ends without a timer report.
    QPixmap bitmap(client.size());
    if (bitmap.isNull())
        return;
    QPainter memory(&bitmap);
    OnDraw(memory, timers);
    // The painter must let go of the pixmap before the pixmap serves as the source of the copy.
    memory.end();
    // Everything was drawn from (0, 0); the drawing area's own offset in the widget comes in only
    // here.
    QPainter(this).drawPixmap(client.topLeft(), bitmap);
    timers.Mark(9);
    timers.AppendReport();
}

bool C10DeckView::IsFullSize() const
{
    // The on-air window is the frame around the view; a view on its own is its own window.
    const auto* pFrame = qobject_cast<const QMdiSubWindow*>(parentWidget());
    if (!pFrame)
        return window()->isMaximized();
    if (pFrame->isMaximized())
        return true;
    // The dual-screen layout's zoom places the window over the whole area without maximising it.
    const QMdiArea* pArea = pFrame->mdiArea();
    // The frame's geometry is in the viewport's coordinates, so the two rectangles compare
    // directly. A frame that covers the viewport exactly or overlaps its edges counts as full
    // size.
    return pArea && pFrame->geometry().contains(pArea->viewport()->rect());
}

// Outside dual-screen mode this is the layout's height unchanged. In that mode a percentage
// applies, one for the full-size window and one for the split view: 20 at 80 percent gives 16,
// with fractions dropped.
int C10DeckView::MainFontHeight() const
{
    const int nFontHeight = m_model.m_layout.nFontHeight;
    if (!theApp.m_bDualScreenMode)
        return nFontHeight;
    return nFontHeight * (IsFullSize() ? m_model.m_nFontPercentageFull : m_model.m_nFontPercentageSplit) / 100;
}

// Paints from back to front, and later parts build on what earlier ones leave behind: the
// background goes first, and DrawTabs has to run before the content of the panel.
void C10DeckView::OnDraw(QPainter& painter, CTimers& timers)
{
    const C10DeckModel& model = m_model;
    const TENDECK_LAYOUT& layout = model.m_layout;
    const QColor menu = palette().color(QPalette::Window);
    const QPen menuPen(menu, 1);

    const QFont mainFont = MakeFont(font(), "Lucida Sans", 700, MainFontHeight());
    // The info panel's font is taken from the layout's height directly, so the dual-screen
    // percentages do not change it.
    const QFont infoFont = MakeFont(font(), "Lucida Sans", 700, layout.nFontHeight * 80 / 100);

    // Background.
    painter.setPen(menuPen);
    painter.setBrush(menu);
    painter.drawRect(ToQRect(layout.rcClient));
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(ToQRect(layout.rcClient));
    timers.Mark(1);

    DrawDecks(painter, mainFont);
    timers.Mark(2);

    // Stack time.
    const RECT& rcStack = layout.rcStackTime;
    // The height is also held to 40 percent of the width: a place 200 wide and 100 high starts the
    // fitting at 80.
    const int nStackHeight = std::min(rcStack.bottom - rcStack.top, (rcStack.right - rcStack.left) * 40 / 100);
    // Adding 500 before the division rounds to the nearest second: 61499 ms counts as 61 seconds,
    // 61500 ms as 62.
    const std::string stackTime = C10DeckModel::MinutesSeconds((model.StackTimeMs() + 500) / 1000);
    // As high as the place allows, but never wider: the last digit is the one that counts.
    painter.setFont(FittingFont(font(), "Microsoft Sans Serif", 900, nStackHeight, QString::fromStdString(stackTime),
                                rcStack.right - rcStack.left));
    painter.setPen(Qt::black);
    DrawText(painter, rcStack, stackTime, TEXT_PLAIN);
    timers.Mark(3);

    // VU meters.
    painter.setBrush(Qt::black);
    // Without a pen DrawBevel paints just the black face and its edge lines, and it puts this
    // empty pen back for the second meter.
    painter.setPen(Qt::NoPen);
    const auto [nLeft, nRight] = model.VuLevels();
    for (const auto& [pMeter, nLevel] : {std::pair{&layout.rcLeftVu, nLeft}, std::pair{&layout.rcRightVu, nRight}})
    {
        DrawBevel(painter, *pMeter, true);
        const int nBarRight = C10DeckModel::VuBarRight(*pMeter, nLevel);
        // A level that gives the bar no width leaves the meter black.
        if (nBarRight > pMeter->left)
            painter.fillRect(QRect(pMeter->left, pMeter->top, nBarRight - pMeter->left, pMeter->bottom - pMeter->top),
                             ToQColor(kPlayedColor));
    }
    painter.setFont(mainFont);
    painter.setPen(ToQColor(kPlayedColor));
    DrawText(painter, layout.rcVuLabel, "VU", TEXT_PLAIN);
    timers.Mark(4);

    painter.setFont(infoFont);
    painter.setPen(Qt::black);
    DrawText(painter, layout.rcInfo, model.InfoPanelText(), TEXT_PLAIN);
    timers.Mark(5);

    // The panel's face is filled here, so drawing the tabs later would cover the list or the
    // presets. This call also leaves the main font in the painter, which both of them use for
    // their texts in place of the smaller info font.
    DrawTabs(painter, mainFont, menu);
    timers.Mark(6);
    if (model.m_nCurrentTab == 0)
        DrawImportList(painter, menu);
    else
        DrawPresets(painter, menu);
    timers.Mark(7);
}

void C10DeckView::DrawDecks(QPainter& painter, const QFont& mainFont)
{
    const TENDECK_LAYOUT& layout = m_model.m_layout;
    // One font serves the ten numbers, sized at 75 percent of the first number box's height.
    const QFont numberFont = MakeFont(font(), "Microsoft Sans Serif", 900,
                                      (layout.arcNumber[0].bottom - layout.arcNumber[0].top) * 75 / 100);
    for (int i = 0; i < kTenDeckCount; ++i)
    {
        const tagDECK& deck = m_model.m_aDecks[static_cast<size_t>(i)];
        const bool bSelected = i == m_model.m_nSelectedDeck;
        // This brush stays in place for the deck's main box below, so the number and the box share
        // the colour of the state.
        painter.setBrush(ToQColor(DeckColor(deck.nState)));
        painter.setPen(QPen(palette().color(QPalette::Window), 1));
        DrawBevel(painter, deck.rcNumber, bSelected);
        painter.setFont(numberFont);
        painter.setPen(bSelected ? ToQColor(kSelectedColor) : Qt::black);
        // The remainder turns the tenth deck's number into "0": for i = 9, (9 + 1) % 10 is 0.
        DrawText(painter, ApplyOffset(deck.rcNumber, layout.number), std::to_string((i + 1) % 10), TEXT_PLAIN);

        // Drawing the number changed the pen, so the bevel's face outline needs the window colour
        // again.
        painter.setPen(QPen(palette().color(QPalette::Window), 1));
        DrawBevel(painter, deck.rcDeck, false);
        if (bSelected)
        {
            painter.save();
            painter.setPen(QPen(ToQColor(kSelectedColor), 1));
            painter.setBrush(Qt::NoBrush);
            // Four nested frames, each one pixel further out than the one before, surround the
            // deck without covering its texts.
            for (int n = 1; n <= 4; ++n)
                painter.drawRect(QRect(QPoint(deck.rcDeck.left - n, deck.rcDeck.top - n),
                                       QPoint(deck.rcDeck.right - 1 + n, deck.rcDeck.bottom - 1 + n)));
            painter.restore();
        }
        painter.setFont(mainFont);
        painter.setPen(Qt::black);
        DrawText(painter, ApplyOffset(deck.rcDeck, layout.name), AfterLastBackslash(deck.strDisplayName), TEXT_END_ELLIPSIS);
        DrawText(painter, ApplyOffset(deck.rcDeck, layout.rotation), AfterLastBackslash(deck.strRotationFile),
                 TEXT_PATH_ELLIPSIS);
        DrawText(painter, ApplyOffset(deck.rcDeck, layout.time), m_model.DeckTimeText(i), TEXT_PLAIN);
        DrawText(painter, ApplyOffset(deck.rcDeck, layout.description), deck.strDescription, TEXT_END_ELLIPSIS);
        DrawText(painter, ApplyOffset(deck.rcDeck, layout.artist), deck.strArtist, TEXT_END_ELLIPSIS);
        DrawText(painter, ApplyOffset(deck.rcDeck, layout.status),
                 C10DeckModel::DeckStatusText(deck.nState, deck.nCueNumber), TEXT_PLAIN);
    }
}

void C10DeckView::DrawTabs(QPainter& painter, const QFont& mainFont, const QColor& menu)
{
    const TENDECK_LAYOUT& layout = m_model.m_layout;
    const int nCurrent = m_model.m_nCurrentTab == 1 ? 1 : 0;
    painter.setFont(mainFont);
    painter.setBrush(menu);
    static const char* const kTabs[] = {"Playlist", "Presets"};
    for (int nTab = 0; nTab < 2; ++nTab)
    {
        RECT rc = layout.arcTab[static_cast<size_t>(nTab)];
        // The current tab grows by two pixels on each side to stand out, while its text is still
        // placed from the original rectangle and so does not jump when the tab changes.
        if (nTab == nCurrent)
            rc = RECT{rc.left - 2, rc.top - 2, rc.right + 2, rc.bottom + 2};
        painter.setPen(QPen(menu, 1));
        DrawBevel(painter, rc, false);
        painter.setPen(Qt::black);
        DrawText(painter, ApplyOffset(layout.arcTab[static_cast<size_t>(nTab)], layout.tabText), kTabs[nTab], TEXT_PLAIN);
    }
    // The panel comes after the tabs, so its edge runs across the foot of the current one until
    // the lines below paint over it.
    painter.setPen(QPen(menu, 1));
    DrawBevel(painter, layout.rcPanel, false);
    // The current tab joins the panel.
    const RECT& tab = layout.arcTab[static_cast<size_t>(nCurrent)];
    // DrawBevel has put the menu-coloured pen back, so these two lines blend into the faces of the
    // tab and the panel.
    painter.drawLine(tab.left - 1, tab.bottom - 1, tab.right + 3, tab.bottom - 1);
    painter.drawLine(tab.left - 1, tab.bottom, tab.right + 3, tab.bottom);
}

// The title is shrunk to fit its place, but the name is drawn in the painter's current font and
// cut off at the box. The white brush is left set, so whatever is drawn next chooses its own.
void C10DeckView::DrawNameBox(QPainter& painter, const char* title, const std::string& name, const QColor& menu)
{
    const TENDECK_LAYOUT& layout = m_model.m_layout;
    painter.setPen(Qt::black);
    DrawFittedText(painter, layout.rcTitle, title);
    painter.setBrush(ToQColor(kWhite));
    painter.setPen(QPen(menu, 1));
    DrawBevel(painter, layout.rcNameBox, true);
    painter.setPen(Qt::black);
    DrawText(painter, layout.rcNameText, name, TEXT_PLAIN);
}

// The label has a rectangle of its own, and its width decides how far the text is shrunk.
void C10DeckView::DrawButton(QPainter& painter, const RECT& rc, const RECT& rcText, const char* text, const QColor& menu)
{
    painter.setBrush(menu);
    painter.setPen(QPen(menu, 1));
    DrawBevel(painter, rc, false);
    painter.setPen(Qt::black);
    DrawFittedText(painter, rcText, text);
}

void C10DeckView::DrawFittedText(QPainter& painter, const RECT& rc, const char* text)
{
    // A label in the main font, smaller only where the face is too wide for the place.
    const QFont previous = painter.font();
    painter.setFont(
        FittingFont(font(), "Lucida Sans", 700, MainFontHeight(), QString::fromUtf8(text), rc.right - rc.left));
    DrawText(painter, rc, text, TEXT_PLAIN);
    // The next texts depend on the painter's font, so a size reduced for one label must not carry
    // over.
    painter.setFont(previous);
}

void C10DeckView::DrawImportList(QPainter& painter, const QColor& menu)
{
    C10DeckModel& model = m_model;
    const TENDECK_LAYOUT& layout = model.m_layout;
    // The position may equal the count, which stands for the place after the last entry; no row is
    // then highlighted. The corrected value is written back to the model, and std::clamp needs a
    // count that is not negative.
    model.m_nImportPos = std::clamp(model.m_nImportPos, 0, model.m_nImportCount);
    DrawNameBox(painter, "Playlist:", ImportListTitle(model.m_strImportFile), menu);
    DrawButton(painter, layout.rcChange, layout.rcChangeText, "Change", menu);
    DrawButton(painter, layout.rcLoad, layout.rcLoadText, "Load", menu);
    DrawButton(painter, layout.rcLoadBreak, layout.rcLoadBreakText, "LoadBreak", menu);

    const RECT& list = layout.rcImportList;
    // At least one pixel, because the row loop moves down by this amount and would never end with
    // zero.
    const int nLine = std::max(1, layout.nImportLineHeight);
    const int nColumn = layout.nCommandColumnWidth;
    painter.setBrush(ToQColor(kWhite));
    painter.setPen(QPen(menu, 1));
    DrawBevel(painter, list, true);
    painter.setPen(Qt::black);
    DrawText(painter, layout.rcCommandHeading, "COMMAND", TEXT_UNCLIPPED);
    DrawText(painter, layout.rcParamsHeading, "PARAMETERS", TEXT_UNCLIPPED);
    const int nHeadingBottom = list.top + nLine;
    painter.drawLine(list.left, nHeadingBottom, list.right - 1, nHeadingBottom);
    painter.drawLine(list.left, nHeadingBottom + 2, list.right - 1, nHeadingBottom + 2);

    // The list scrolls so that the current line keeps some earlier lines above it: position 10
    // with 3 lines before it starts at row 7, and position 1 starts at row 0.
    int nRow = std::max(0, model.m_nImportPos - model.m_nImportDisplayLinesBeforeCurrent);
    // Only rows that fit whole are drawn. With the list from 100 to 200 and lines of 20, rows
    // start at 122, 142 and 162; one at 182 would end at 202 and is left out.
    for (int y = nHeadingBottom + 2; y + nLine < list.bottom; y += nLine, ++nRow)
    {
        const RECT row{list.left, y, list.right, y + nLine};
        // Rows after the last entry still get their ruled line, so the grid fills the box.
        if (nRow < model.m_nImportCount)
        {
            // The highlight goes under the texts and so has to be painted before them.
            if (nRow == model.m_nImportPos)
                painter.fillRect(ToQRect(RECT{row.left + 1, row.top + 1, row.right - 1, row.bottom}),
                                 ToQColor(kCurrentLineColor));
            // The names and parameters are each checked against their own size, as either may hold
            // fewer entries than the count; a missing one is shown blank.
            const size_t n = static_cast<size_t>(nRow);
            DrawText(painter, RECT{row.left + 5, row.top + 2, row.left + nColumn - 2, row.bottom - 1},
                     n < model.m_astrImportNames.size() ? model.m_astrImportNames[n] : "", TEXT_SINGLE_LINE);
            DrawText(painter, RECT{row.left + nColumn + 5, row.top + 2, row.right - 2, row.bottom - 1},
                     n < model.m_astrImportParams.size() ? model.m_astrImportParams[n] : "", TEXT_SINGLE_LINE);
        }
        painter.drawLine(row.left, row.bottom, row.right - 1, row.bottom);
    }
    // Drawn last, so that the highlight of the current line does not interrupt the column line.
    painter.drawLine(list.left + nColumn, list.top, list.left + nColumn, list.bottom - 1);
}

void C10DeckView::DrawPresets(QPainter& painter, const QColor& menu)
{
    const C10DeckModel& model = m_model;
    const TENDECK_LAYOUT& layout = model.m_layout;
    // A negative group turns into a very large unsigned number, so the single size check below
    // covers both ends of the range and shows an empty name.
    const size_t nGroup = static_cast<size_t>(model.m_nCurrentPresetGroup);
    DrawNameBox(painter, "Preset:", nGroup < model.m_astrPresetGroups.size() ? model.m_astrPresetGroups[nGroup] : "",
                menu);
    DrawButton(painter, layout.rcChange, layout.rcChangeText, "Change", menu);
    for (int i = 0; i < kTenDeckPresetCount; ++i)
    {
        const tagPRESET_BUTTON& preset = model.m_aPresets[static_cast<size_t>(i)];
        QColor fill = menu;
        // The model decides which state wins; here it is only turned into a colour, and FILL_MENU
        // keeps the menu colour set above.
        switch (model.PresetFillOf(i))
        {
        case C10DeckModel::FILL_PLAYING: fill = ToQColor(kPlayingColor); break;
        case C10DeckModel::FILL_PLAYED: fill = ToQColor(kPlayedColor); break;
        case C10DeckModel::FILL_SELECTED: fill = ToQColor(kLoadedColor); break;
        case C10DeckModel::FILL_EMPTY: fill = ToQColor(kEjectedColor); break;
        case C10DeckModel::FILL_MENU: break;
        }
        painter.setBrush(fill);
        painter.setPen(QPen(menu, 1));
        DrawBevel(painter, preset.rcButton, false);
        painter.setPen(Qt::black);
        // Buttons are lettered by position: i = 0 is "A", i = 2 is "C".
        DrawText(painter, ApplyOffset(preset.rcButton, layout.presetLetter), std::string(1, static_cast<char>('A' + i)),
                 TEXT_UNCLIPPED);
        DrawText(painter, ApplyOffset(preset.rcButton, layout.presetLength), preset.strLength, TEXT_PLAIN);
        DrawText(painter, ApplyOffset(preset.rcButton, layout.presetName), preset.strName, TEXT_PLAIN);
    }
}
