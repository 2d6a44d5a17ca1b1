/*
 * Checks the colours, fonts and alignment of several coloured text controls. The tests set a
 * colour or a text, grab the widget into an image and read pixels back, so they see what is
 * painted and not just what is stored. CentrePixel serves for plain areas, and TextColumns finds
 * how far the text of a static reaches. Fonts are checked through the font the static keeps for
 * itself.
 */
#include "ui/controls/CColorEditCtrl.h"
#include "ui/controls/CTimerWindow.h"
#include "ui/controls/CWaveDeck.h"
#include "ui/controls/CXColorStatic.h"

#include <gtest/gtest.h>

#include <QImage>

namespace
{
COLORREF CentrePixel(QWidget& widget)
{
    const QImage image = widget.grab().toImage();
    return FromQColor(image.pixelColor(image.width() / 2, image.height() / 2));
}

// Columns of the static that hold text pixels.
std::pair<int, int> TextColumns(CXColorStatic& label, COLORREF crBack)
{
    const QImage image = label.grab().toImage();
    // Both stay -1 when the whole picture has the background colour.
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (FromQColor(image.pixelColor(x, y)) != crBack)
            {
                if (first < 0)
                    first = x;
                last = x;
                // One differing pixel is enough for a column.
                break;
            }
    return {first, last};
}
} // namespace

TEST(ColorControlsTest, DeckPresetsPaintTheirColours)
{
    struct Case
    {
        void (CWaveDeck::*pPreset)();
        COLORREF crExpected;
    };
    const Case cases[] = {
        {&CWaveDeck::SetGrey, RGB(192, 192, 192)}, {&CWaveDeck::SetWhite, RGB(255, 255, 255)},
        {&CWaveDeck::SetCyan, RGB(0, 255, 255)},   {&CWaveDeck::SetGreen, RGB(0, 255, 0)},
        {&CWaveDeck::SetMagenta, RGB(255, 0, 255)}, {&CWaveDeck::SetRed, RGB(255, 0, 0)},
    };
    // One deck goes through all the presets, so each must replace the colour of the one before.
    CWaveDeck deck;
    deck.resize(120, 60);
    EXPECT_EQ(CentrePixel(deck), RGB(0, 0, 0)); // never set: black
    for (const Case& c : cases)
    {
        (deck.*c.pPreset)();
        EXPECT_EQ(CentrePixel(deck), c.crExpected);
    }
    EXPECT_EQ(deck.lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(deck.focusPolicy(), Qt::ClickFocus);

    CTimerWindow timer;
    timer.resize(100, 30);
    timer.SetBkColor(RGB(10, 20, 30));
    EXPECT_EQ(CentrePixel(timer), RGB(10, 20, 30));
    EXPECT_EQ(timer.lineWrapMode(), QPlainTextEdit::NoWrap);
}

TEST(ColorControlsTest, ReadOnlySwitchKeepsOrWhitensTheBackground)
{
    CColorEditCtrl edit;
    edit.resize(100, 30);
    // Red is neither the black of an unset deck nor the white that switching read-only off brings,
    // so the result shows which rule applied.
    edit.SetBkColor(RGB(200, 0, 0));
    edit.SetReadOnly(1);
    EXPECT_EQ(CentrePixel(edit), RGB(200, 0, 0));
    EXPECT_TRUE(edit.isReadOnly());

    edit.SetReadOnly(0);
    EXPECT_EQ(CentrePixel(edit), RGB(255, 255, 255));
    EXPECT_FALSE(edit.isReadOnly());
    // 1 now re-applies the current colour, which is white.
    edit.SetReadOnly(1);
    EXPECT_EQ(CentrePixel(edit), RGB(255, 255, 255));
    EXPECT_TRUE(edit.isReadOnly());
}

TEST(ColorControlsTest, StaticPaintsItsColoursAndAlignment)
{
    const COLORREF crBack = RGB(0, 0, 128);
    CXColorStatic label;
    label.resize(200, 30);
    label.SetBackgroundColor(crBack, false);
    label.SetTextColor(RGB(255, 255, 0), false);
    // No text yet: every pixel has the background colour, so columns found later come from the
    // text.
    EXPECT_EQ(TextColumns(label, crBack).first, -1);

    label.SetWindowText("ON AIR");
    auto [left, right] = TextColumns(label, crBack);
    EXPECT_GE(left, 0);
    // The text starts out in the left half of the 200 pixel label; with right alignment it must
    // lie wholly in the other half.
    EXPECT_LT(right, 100);

    label.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    std::tie(left, right) = TextColumns(label, crBack);
    EXPECT_GT(left, 100);

    QPixmap icon(32, 32);
    icon.fill(QColor(0, 255, 0));
    label.SetIcon(icon, true);
    // The icon covers the centre although the alignment is still to the right; 32 pixels wide, it
    // stays clear of x = 10.
    EXPECT_EQ(CentrePixel(label), RGB(0, 255, 0));
    EXPECT_EQ(FromQColor(label.grab().toImage().pixelColor(10, 15)), crBack);
}

TEST(ColorControlsTest, StaticFontKeepsThirtyOneCharactersAndBoldStartsFromTheWindowFont)
{
    CXColorStatic label;
    label.SetFont("Thirty-two characters long face!", 20, 400, false);
    // The name given has 32 characters, so its last one, the exclamation mark, is dropped.
    EXPECT_EQ(label.GetOwnFont().family(), "Thirty-two characters long face");
    EXPECT_EQ(label.GetOwnFont().pointSize(), 20);

    QFont windowFont("Window Face", 9);
    label.setFont(windowFont);
    // Bold is built on the window font, so the face set before is gone.
    label.SetBold(true, false);
    EXPECT_EQ(label.GetOwnFont().family(), "Window Face");
    EXPECT_EQ(label.GetOwnFont().weight(), QFont::Bold);

    label.SetFont(QString(), 12, 700, false); // no face: the window's
    EXPECT_EQ(label.GetOwnFont().family(), "Window Face");
    // A null font leaves the 12 points in place. The cast picks the overload that takes a font
    // pointer.
    label.SetFont(static_cast<const QFont*>(nullptr), false);
    EXPECT_EQ(label.GetOwnFont().pointSize(), 12);
}
