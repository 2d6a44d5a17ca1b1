/*
 * Works out every rectangle of the on-air screen from the client size alone, in integers.
 * LayoutScreen takes a margin off each side and hands the remaining W and H to the deck column on
 * the left and the tabbed panel on the right. The decks must be laid out first, because the panel
 * takes its gaps and line heights from the font height they set. Fields inside a box are kept as
 * offsets from its four edges, so one set serves all decks or presets.
 */
#include "players/TenDeckLayout.h"

namespace
{
constexpr int kMargin = 5;

RECT Moved(const RECT& rc, int dx, int dy)
{
    return RECT{rc.left + dx, rc.top + dy, rc.right + dx, rc.bottom + dy};
}

void LayOutDecks(TENDECK_LAYOUT& layout, int W, int H)
{
    // Ten rows and nine gaps fill the height: H of 700 gives gaps of 10 and rows of (700 - 90) /
    // 10 = 61.
    const int g = H / 70;
    const int h = (H - 9 * g) / 10;
    // The number box, a double gap and the deck area together take 46.5% of W. With W of 1000 and
    // the rows above, w is 465 - 61 - 20 = 384.
    const int w = W * 465 / 1000 - h - 2 * g;
    RECT rcNumber{kMargin, kMargin, kMargin + h, kMargin + h};
    RECT rcDeck{rcNumber.right + 2 * g, rcNumber.top, rcNumber.right + 2 * g + w, rcNumber.bottom};
    for (int i = 0; i < kTenDeckCount; ++i)
    {
        layout.arcNumber[static_cast<size_t>(i)] = rcNumber;
        layout.arcDeck[static_cast<size_t>(i)] = rcDeck;
        rcNumber = Moved(rcNumber, 0, g + h);
        rcDeck = Moved(rcDeck, 0, g + h);
    }
    // Left and top count from the box's upper left corner, right and bottom back from its lower
    // right one. For w of 384 the name ends at 384 - 211 = 173, about where the rotation starts at
    // 172. The upper half of a deck holds name, rotation and time, the lower half description,
    // artist and status.
    layout.number = {h * 30 / 100, h * 10 / 100, -2, -2};
    layout.name = {w * 16 / 1000, h * 150 / 1000, -(w * 550 / 1000), -(h * 500 / 1000)};
    layout.rotation = {w * 450 / 1000, h * 150 / 1000, -(w * 200 / 1000), -(h * 500 / 1000)};
    layout.time = {w * 800 / 1000, h * 150 / 1000, -(w * 5 / 1000), -(h * 500 / 1000)};
    layout.description = {w * 16 / 1000, h * 500 / 1000, -(w * 510 / 1000), -(h * 5 / 1000)};
    layout.artist = {w * 490 / 1000, h * 500 / 1000, -(w * 250 / 1000), -(h * 5 / 1000)};
    layout.status = {w * 750 / 1000, h * 500 / 1000, -(w * 5 / 1000), -(h * 5 / 1000)};
    layout.nFontHeight = h * 40 / 100;
}

void LayOutPanel(TENDECK_LAYOUT& layout, int W, int H)
{
    const int tw = W * 12 / 100;
    const int th = W * 3 / 100;
    RECT& panel = layout.rcPanel;
    // The top is lowered by th to leave room for the tabs, which stand on the panel's upper edge.
    panel = RECT{W * 50 / 100, H * 26 / 100 + th, W - 5, H - 5};
    layout.arcTab[0] = RECT{panel.left + 2, panel.top - th, panel.left + tw, panel.top};
    layout.arcTab[1] = Moved(layout.arcTab[0], tw + 4, 0);
    layout.tabText = {4, 2, -2, -2};

    const int pw = panel.right - panel.left;
    const int ph = panel.bottom - panel.top;
    // Half the font height is the gap used throughout the panel.
    const int s = layout.nFontHeight * 50 / 100;
    const int top = panel.top + 4;
    const int bottom = panel.top + 4 + ph * 75 / 1000;
    layout.rcTitle = RECT{panel.left + 4, top, panel.left + pw * 133 / 1000, bottom};
    // The buttons are placed from right to left, each measured from the left edge of its
    // neighbour. The name box comes last, since it takes whatever is left between the title and
    // the Change button.
    layout.rcLoadBreak = RECT{panel.right - pw * 205 / 1000, top, panel.right - s, bottom};
    layout.rcLoad = RECT{layout.rcLoadBreak.left - pw * 140 / 1000, top, layout.rcLoadBreak.left - s, bottom};
    layout.rcChange = RECT{layout.rcLoad.left - pw * 165 / 1000, top, layout.rcLoad.left - s, bottom};
    layout.rcNameBox = RECT{layout.rcTitle.right + s, top, layout.rcChange.left - s, bottom};
    layout.rcNameText = ApplyOffset(layout.rcNameBox, {6, 2, -2, -2});
    layout.rcChangeText = ApplyOffset(layout.rcChange, {6, 2, -2, -2});
    layout.rcLoadText = ApplyOffset(layout.rcLoad, {6, 2, -2, -2});
    layout.rcLoadBreakText = ApplyOffset(layout.rcLoadBreak, {4, 2, -2, -2});

    layout.nImportLineHeight = layout.nFontHeight * 120 / 100;
    layout.nCommandColumnWidth = layout.nFontHeight * 8;
    RECT& list = layout.rcImportList;
    list = RECT{panel.left + s, layout.rcChange.bottom + s, panel.right - s, panel.bottom - s};
    const int headingBottom = list.top + layout.nImportLineHeight - 2;
    layout.rcCommandHeading = RECT{list.left + 5, list.top + 2, list.left + layout.nCommandColumnWidth - 2, headingBottom};
    layout.rcParamsHeading = RECT{list.left + layout.nCommandColumnWidth + 5, list.top + 2, list.right - 2, headingBottom};

    // Five rows of five buttons, A to E in the first row.
    const int bw = (pw - 6 * s) / 5;
    // Of the seven gaps two lie above the first row, four between the rows and one below the last.
    // Across, the six are one at each side and four between the columns.
    const int bh = (panel.bottom - layout.rcNameText.bottom - 7 * s) / 5;
    const RECT first{panel.left + s, layout.rcNameText.bottom + 2 * s, panel.left + s + bw,
                     layout.rcNameText.bottom + 2 * s + bh};
    // Button 7 is in column 2 of row 1, so it moves right by two steps and down by one.
    for (int i = 0; i < kTenDeckPresetCount; ++i)
        layout.arcPreset[static_cast<size_t>(i)] = Moved(first, (i % 5) * (bw + s), (i / 5) * (bh + s));
    layout.presetLetter = {3, 2, -20, -20};
    layout.presetLength = {bw * 40 / 100, 2, -2, -(bh * 50 / 100)};
    layout.presetName = {3, bh * 50 / 100, -2, -2};
}
} // namespace

RECT ApplyOffset(const RECT& rc, const RECT_OFFSET& offset)
{
    // All four deltas are added, so a negative right or bottom shrinks the box.
    return RECT{rc.left + offset.left, rc.top + offset.top, rc.right + offset.right, rc.bottom + offset.bottom};
}

TENDECK_LAYOUT LayoutScreen(int cx, int cy)
{
    TENDECK_LAYOUT layout;
    layout.rcClient = RECT{0, 0, cx, cy};
    const int W = cx - 2 * kMargin;
    const int H = cy - 2 * kMargin;
    LayOutDecks(layout, W, H);
    // The top right, in W and H units.
    layout.rcStackTime = RECT{W * 50 / 100, H / 100, W * 78 / 100, H * 25 / 100};
    layout.rcLeftVu = RECT{W * 83 / 100, H * 10 / 1000, W * 99 / 100, H * 27 / 1000};
    layout.rcRightVu = RECT{W * 83 / 100, H * 30 / 1000, W * 99 / 100, H * 47 / 1000};
    layout.rcVuLabel = RECT{W * 80 / 100, H / 100, W * 83 / 100, H * 5 / 100};
    layout.rcInfo = RECT{W * 80 / 100, H * 6 / 100, W * 99 / 100, H * 25 / 100};
    // Needs nFontHeight from LayOutDecks; while that is 0 the gaps, the import line height and the
    // command column width would all be 0.
    LayOutPanel(layout, W, H);
    return layout;
}
