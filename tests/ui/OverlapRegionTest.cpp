/*
 * Checks the region an overlapped control keeps for itself: its rectangle grown by 6 on each side,
 * less the siblings whose centre lies inside it. The first test feeds rectangles to OverlapRegion,
 * the second lays out real widgets and reads their masks after painting.
 */
#include "ui/controls/COverlappedButton.h"
#include "ui/controls/COverlappedStatic.h"
#include "ui/controls/OverlapRegion.h"

#include <gtest/gtest.h>

#include <QApplication>

TEST(OverlapRegionTest, CutsOutSiblingsWhoseCentreLiesInside)
{
    const QRect self(10, 10, 100, 50);
    // The result is in the control's own coordinates, so the grown rectangle starts at -6.
    const QRegion grown(QRect(-6, -6, 112, 62));
    struct Case
    {
        QRect rcSibling;
        QPoint shift;
        bool bOnlyNarrower;
        QRegion expected;
    };
    // The sibling at 20,20 becomes 10,10 relative to the control, and 13,13 with the shift. The
    // right edge is 110: a centre at 109 is cut out, one at 110 is not.
    const Case cases[] = {
        {QRect(20, 20, 20, 10), {0, 0}, false, grown - QRegion(10, 10, 20, 10)},
        {QRect(20, 20, 20, 10), {3, 3}, false, grown - QRegion(13, 13, 20, 10)},
        {QRect(100, 20, 40, 10), {0, 0}, false, grown},               // centre outside
        {QRect(0, 0, 200, 100), {0, 0}, false, grown - QRegion(-10, -10, 200, 100)},
        {QRect(0, 0, 200, 100), {0, 0}, true, grown},                  // not narrower
        {QRect(108, 20, 2, 2), {0, 0}, false, grown - QRegion(98, 10, 2, 2)},
        {QRect(109, 20, 2, 2), {0, 0}, false, grown},                  // centre on the right edge: outside
    };
    for (const Case& c : cases)
        EXPECT_EQ(OverlapRegion(self, {c.rcSibling}, c.shift, c.bOnlyNarrower), c.expected)
            << c.rcSibling.x() << "," << c.rcSibling.y();
    EXPECT_EQ(OverlapRegion(self, {}, {0, 0}, false), grown);
}

TEST(OverlapRegionTest, ControlsTakeTheirRegionWhenPainted)
{
    QWidget parent;
    parent.resize(300, 200);
    // Declared after the parent, so the children are destroyed first and the parent does not try
    // to delete stack objects.
    COverlappedStatic below(&parent);
    below.setGeometry(10, 10, 100, 50);
    COverlappedButton button(&parent);
    button.setGeometry(150, 10, 100, 50);
    QWidget onTop(&parent);
    onTop.setGeometry(20, 20, 20, 10);
    QWidget onButton(&parent);
    onButton.setGeometry(160, 20, 20, 10);
    QWidget hidden(&parent);
    hidden.setGeometry(60, 20, 20, 10);
    hidden.hide();
    parent.show();
    QApplication::processEvents();

    // Grabbing renders the widget, and the mask is set during painting.
    below.grab();
    button.grab();
    const QRegion grown(QRect(-6, -6, 112, 62));
    // The static shifts the cut by 3 and the button does not. The hidden widget's centre also lies
    // inside the static, yet it is not cut out.
    EXPECT_EQ(below.mask(), grown - QRegion(13, 13, 20, 10));
    EXPECT_EQ(button.mask(), grown - QRegion(10, 10, 20, 10));
}
