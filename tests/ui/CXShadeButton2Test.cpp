/*
 * Checks a shaded button by its style, its painted pixels and its reaction to mouse and keyboard.
 * Style bits given to the constructor decide the kind, the border and the text format, while
 * SetShade builds the faces that painting then copies to the button. Clicks and the space key
 * change the check state, which in turn selects the tooltip. A checked radio button tells its
 * group through posted messages, so those tests must process events before they look at the other
 * buttons. Right clicks go to a callback object that records them.
 */
#include "ui/controls/CXShadeButton2.h"
#include "ui/controls/DrawTextFlags.h"

#include "WidgetEvents.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QImage>

namespace
{
// Counts the calls and keeps the arguments of the latest one; m_nId starts at -1, which no test
// uses as a real identifier.
class RecordingCallback : public CXButtonCallback
{
public:
    void OnButtonRightClick(unsigned nFlags, int nId) override
    {
        ++m_nCalls;
        m_nFlags = nFlags;
        m_nId = nId;
    }
    int m_nCalls = 0;
    unsigned m_nFlags = 0;
    int m_nId = -1;
};

// Each role has a simple colour of its own, so the mixed colours of the faces can be worked out by
// hand.
QPalette ButtonPalette()
{
    QPalette pal;
    pal.setColor(QPalette::Dark, QColor(128, 0, 0));
    pal.setColor(QPalette::Button, QColor(0, 128, 0));
    pal.setColor(QPalette::Light, QColor(0, 0, 255));
    pal.setColor(QPalette::Highlight, QColor(255, 255, 255));
    return pal;
}
} // namespace

TEST(CXShadeButton2Test, StyleDecidesKindTextFormatAndBorder)
{
    struct Case
    {
        unsigned nStyle;
        int nKind;
        bool bPushLike, bBorder;
        unsigned nFormat;
    };
    // Push-like check boxes and radio buttons get the border of a push button. BS_RADIOBUTTON,
    // unlike BS_AUTORADIOBUTTON, gives a push button. BS_MULTILINE takes DT_SINGLELINE away, and
    // top and bottom together centre the text vertically, as neither of them does.
    const Case cases[] = {
        {BS_PUSHBUTTON, CXShadeButton2::kPushButton, true, true, DT_CENTER | DT_VCENTER | DT_SINGLELINE},
        {BS_AUTOCHECKBOX, CXShadeButton2::kCheckBox, false, false, DT_CENTER | DT_VCENTER | DT_SINGLELINE},
        {BS_AUTOCHECKBOX | BS_PUSHLIKE, CXShadeButton2::kCheckBox, true, true, DT_CENTER | DT_VCENTER | DT_SINGLELINE},
        {BS_OWNERDRAW, CXShadeButton2::kCheckBox, false, false, DT_CENTER | DT_VCENTER | DT_SINGLELINE},
        {BS_AUTORADIOBUTTON | BS_PUSHLIKE, CXShadeButton2::kRadioButton, true, true, DT_CENTER | DT_VCENTER | DT_SINGLELINE},
        {BS_RADIOBUTTON, CXShadeButton2::kPushButton, true, true, DT_CENTER | DT_VCENTER | DT_SINGLELINE},
        {BS_CENTER | BS_TOP, CXShadeButton2::kPushButton, true, true, DT_RIGHT | DT_SINGLELINE},
        {BS_LEFT | BS_BOTTOM | BS_MULTILINE, CXShadeButton2::kPushButton, true, true, DT_LEFT | DT_BOTTOM},
        {BS_TOP | BS_BOTTOM, CXShadeButton2::kPushButton, true, true, DT_CENTER | DT_VCENTER | DT_SINGLELINE},
    };
    for (const Case& c : cases)
    {
        CXShadeButton2 button(nullptr, c.nStyle);
        EXPECT_EQ(button.GetKind(), c.nKind) << std::hex << c.nStyle;
        EXPECT_EQ(button.IsPushLike(), c.bPushLike) << std::hex << c.nStyle;
        EXPECT_EQ(button.HasBorder(), c.bBorder) << std::hex << c.nStyle;
        EXPECT_EQ(button.GetTextFormat(), c.nFormat) << std::hex << c.nStyle;
    }
}

TEST(CXShadeButton2Test, SetShadeBuildsTintedFacesThatArePainted)
{
    CXShadeButton2 button;
    button.setPalette(ButtonPalette());
    button.resize(60, 30);
    button.SetShade(SHS_SOFTBUMP, 0, 20, 50, RGB(200, 100, 0));

    const ShadeFaces& faces = button.GetFaces();
    ASSERT_EQ(faces.normal.GetWidth(), 60);
    ASSERT_EQ(faces.normal.GetHeight(), 30);
    // Half of the Dark colour and half of the tint: (128 + 200) / 2 = 164, (0 + 100) / 2 = 50 and
    // 0. Entry 255 mixes the Light colour with the tint in the same way, with 255 / 2 cut to 127.
    EXPECT_EQ(faces.normal.GetPaletteColor(0), RGB(164, 50, 0));
    EXPECT_EQ(faces.normal.GetPaletteColor(255), RGB(100, 50, 127));
    // The normal colour with 20 percent of the white highlight: 164 * 0.8 + 51 = 182, 50 * 0.8 +
    // 51 = 91 and 0 + 51 = 51.
    EXPECT_EQ(faces.over.GetPaletteColor(0), RGB(182, 91, 51));
    EXPECT_EQ(faces.hFocus.GetWidth(), 51);
    EXPECT_EQ(faces.vFocus.GetHeight(), 22);

    const QImage image = button.grab().toImage();
    // The points lie inside the border, where the painted pixel has to be that of the normal face.
    for (QPoint p : {QPoint(10, 10), QPoint(30, 25), QPoint(50, 5)})
        EXPECT_EQ(FromQColor(image.pixelColor(p)), faces.normal.GetPixelColor(p.x(), p.y())) << p.x() << "," << p.y();
}

TEST(CXShadeButton2Test, WithoutShadeTheFaceIsPlainButtonFace)
{
    CXShadeButton2 button;
    button.setPalette(ButtonPalette());
    button.resize(40, 20);
    // Green is the Button colour of the test palette.
    EXPECT_EQ(button.grab().toImage().pixelColor(20, 4), QColor(0, 128, 0));
}

TEST(CXShadeButton2Test, RightClickReportsToTheCallbackOnlyWithAnIdentifier)
{
    CXShadeButton2 button;
    button.resize(40, 20);
    RecordingCallback callback;
    button.m_pCallback = &callback;

    Click(button, Qt::RightButton); // the identifier is -1 by default
    EXPECT_EQ(callback.m_nCalls, 0);

    button.m_nCallbackId = 7;
    // A press alone is enough for the report; no release is sent.
    SendMouse(button, QEvent::MouseButtonPress, Qt::RightButton, {5, 5}, Qt::ControlModifier);
    EXPECT_EQ(callback.m_nCalls, 1);
    EXPECT_EQ(callback.m_nId, 7);
    EXPECT_EQ(callback.m_nFlags, unsigned(MK_RBUTTON | MK_CONTROL));
    // The right button must not leave the button pressed.
    EXPECT_FALSE(button.isDown());
}

TEST(CXShadeButton2Test, ClicksAndSpaceToggleCheckBoxesAndSetRadios)
{
    CXShadeButton2 check(nullptr, BS_AUTOCHECKBOX);
    check.resize(40, 20);
    Click(check);
    EXPECT_EQ(check.GetCheck(), 1);
    Click(check);
    EXPECT_EQ(check.GetCheck(), 0);
    PressKey(check, Qt::Key_Space);
    EXPECT_EQ(check.GetCheck(), 1);
    // Released outside the button: no change.
    SendMouse(check, QEvent::MouseButtonPress, Qt::LeftButton, {5, 5});
    // The release at x = 80 lies beyond the width of 40.
    SendMouse(check, QEvent::MouseButtonRelease, Qt::LeftButton, {80, 5});
    EXPECT_EQ(check.GetCheck(), 1);

    CXShadeButton2 push;
    // A push button has no check state, so the call changes nothing.
    push.SetCheck(1);
    EXPECT_EQ(push.GetCheck(), 0);
}

TEST(CXShadeButton2Test, CheckingARadioUnchecksItsGroupAfterTheCurrentEvent)
{
    QWidget panel;
    CXShadeButton2 a(&panel, BS_AUTORADIOBUTTON);
    CXShadeButton2 b(&panel, BS_AUTORADIOBUTTON);
    CXShadeButton2 box(&panel, BS_AUTOCHECKBOX);
    // A second parent: radio buttons under different parents do not uncheck each other.
    QWidget other;
    CXShadeButton2 elsewhere(&other, BS_AUTORADIOBUTTON);
    a.resize(40, 20);
    b.SetCheck(1);
    box.SetCheck(1);
    elsewhere.SetCheck(1);
    // Delivers what the SetCheck calls have posted, so that the click below starts from a settled
    // state.
    QCoreApplication::processEvents();

    Click(a);
    EXPECT_EQ(a.GetCheck(), 1);
    EXPECT_EQ(b.GetCheck(), 1); // told through a posted message
    QCoreApplication::processEvents();
    EXPECT_EQ(b.GetCheck(), 0);
    // A check box under the same parent is not part of the radio group.
    EXPECT_EQ(box.GetCheck(), 1);
    EXPECT_EQ(elsewhere.GetCheck(), 1);
    Click(a); // a checked radio stays checked
    EXPECT_EQ(a.GetCheck(), 1);

    // Buttons in a button group form their own group within the parent.
    CXShadeButton2 c(&panel, BS_AUTORADIOBUTTON);
    CXShadeButton2 d(&panel, BS_AUTORADIOBUTTON);
    QButtonGroup group;
    group.addButton(&c);
    group.addButton(&d);
    c.SetCheck(1);
    d.SetCheck(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(c.GetCheck(), 0);
    // Checking c and d leaves a checked, although all three have the same parent.
    EXPECT_EQ(a.GetCheck(), 1);
}

TEST(CXShadeButton2Test, ToolTipFollowsTheCheckedState)
{
    CXShadeButton2 button(nullptr, BS_AUTOCHECKBOX);
    button.SetToolTipText("Start the clip", "Stop the clip");
    EXPECT_EQ(button.toolTip(), "Start the clip");
    button.SetCheck(1);
    EXPECT_EQ(button.toolTip(), "Stop the clip");
    button.SetCheck(0);
    EXPECT_EQ(button.toolTip(), "Start the clip");
    // With an empty second text the first one serves both states.
    button.SetToolTipText("Only one", "");
    button.SetCheck(1);
    EXPECT_EQ(button.toolTip(), "Only one");
}

TEST(CXShadeButton2Test, FontKeepsThirtyOneCharactersOfTheFace)
{
    CXShadeButton2 button;
    button.SetFont("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 14, 700, true, false, false);
    ASSERT_NE(button.GetLogFont(), nullptr);
    // The name has 36 characters; 26 letters and 5 digits remain. That is the room of a Windows
    // LOGFONT face name, 32 characters with the closing zero.
    EXPECT_EQ(button.GetLogFont()->family(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234");
    EXPECT_EQ(button.GetLogFont()->pointSize(), 14);
    EXPECT_EQ(button.GetLogFont()->weight(), QFont::Bold);
    EXPECT_TRUE(button.GetLogFont()->italic());
    // A later call with no face keeps the face from before.
    button.SetFont(QString(), 10, 400, false, true, false);
    EXPECT_EQ(button.GetLogFont()->family(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234");
    EXPECT_TRUE(button.GetLogFont()->underline());
    // A null font is refused and the call returns false.
    EXPECT_FALSE(button.SetLogFont(nullptr));
}

TEST(CXShadeButton2Test, IconBoxFollowsTheAlignment)
{
    CXShadeButton2 button;
    button.resize(100, 40);
    QPixmap icon(16, 16);
    icon.fill(Qt::red);
    struct Case
    {
        int nAlign;
        QRect rcBox;
    };
    // For a 16 pixel icon in a 100 x 40 button with a margin of 4: left starts at 4, right at 100
    // - 4 - 16 = 80, both at height (40 - 16) / 2 = 12. Centred, it starts at (100 - 16) / 2 = 42
    // and sits at the top margin. An unknown alignment counts as centred.
    const Case cases[] = {
        {CXShadeButton2::BS_ICON_LEFT, QRect(4, 12, 16, 16)},
        {CXShadeButton2::BS_ICON_RIGHT, QRect(80, 12, 16, 16)},
        {CXShadeButton2::BS_ICON_CENTER, QRect(42, 4, 16, 16)},
        {0x999, QRect(42, 4, 16, 16)},
    };
    for (const Case& c : cases)
    {
        button.SetIcon(icon, c.nAlign);
        EXPECT_EQ(button.GetIconBox(), c.rcBox) << std::hex << c.nAlign;
    }
}
