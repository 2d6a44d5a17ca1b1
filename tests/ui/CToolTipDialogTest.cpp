/*
 * Checks which tip text a dialog gives for a point over one of its controls. The fixture fills a
 * string table, puts controls with identifiers into the dialog, and TipOver asks the dialog for
 * the text at one point given in dialog and in global coordinates. Another test sends a help event
 * to the viewport of a list, which covers the path from the event to the visible tip. The switch
 * for tips is static and outlives a dialog, so the fixture's destructor turns it on again for the
 * next test.
 */
#include "ui/dialogs/CStringTable.h"
#include "ui/dialogs/CToolTipDialog.h"
#include "ui/controls/ControlId.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolTip>

namespace
{
enum : int
{
    IDC_PLAY = 1001,
    IDC_NOTES = 1002,
    IDC_CUTS = 1003,
    IDC_FOLDERS = 1004,
    IDC_FORMAT = 1005,
    IDC_NAME = 1006,
};

class ToolTipDialogTest : public ::testing::Test
{
protected:
    ToolTipDialogTest()
    {
        m_strings.Add(IDC_PLAY, "Plays the cut");
        // This text is not expected as a tip: the list that has it shows the text of the item
        // under the mouse instead.
        m_strings.Add(IDC_CUTS, "TooltipExpand");
        m_strings.Add(IDC_FOLDERS, "Folders of the station");
        m_strings.Add(IDC_FORMAT, "Choose the format");
        m_dialog.resize(400, 300);
        Place(m_play, IDC_PLAY, QRect(10, 10, 80, 30));
        Place(m_notes, IDC_NOTES, QRect(100, 10, 80, 30));
        Place(m_caption, IDC_STATIC, QRect(190, 10, 80, 30));
        Place(m_cuts, IDC_CUTS, QRect(10, 50, 180, 120));
        Place(m_folders, IDC_FOLDERS, QRect(200, 50, 180, 120));
        Place(m_format, IDC_FORMAT, QRect(10, 200, 180, 30));
        // Without this the combo box has no inner edit, and lineEdit() would return null in the
        // test that uses it.
        m_format.setEditable(true);
        m_cuts.addItems({"Morning drive opener, the long version with the station's name", "Short ID"});
        m_folders.addItems({"Jingles"});
    }
    ~ToolTipDialogTest() override { CToolTipDialog::SetToolTipsEnabled(1); }

    void Place(QWidget& control, int nId, const QRect& rc)
    {
        control.setParent(&m_dialog);
        control.setGeometry(rc);
        SetControlId(&control, nId);
    }

    // What the dialog shows for the mouse over a point of one of its controls.
    QString TipOver(QWidget& control, QPoint pt)
    {
        return m_dialog.ToolTipTextAt(control.mapTo(&m_dialog, pt), control.mapToGlobal(pt));
    }

    QPoint ItemCentre(QListWidget& list, int nRow)
    {
        const QRect rc = list.visualItemRect(list.item(nRow));
        // visualItemRect works in viewport coordinates, which the list's frame shifts, so the
        // point is mapped to the list itself.
        return list.viewport()->mapTo(&list, QPoint(rc.left() + 5, rc.center().y()));
    }

    CStringTable m_strings;
    // Declared before the controls: they are destroyed first and leave their parent, so the dialog
    // does not delete members of the fixture.
    CToolTipDialog m_dialog{&m_strings};
    QPushButton m_play;
    QLineEdit m_notes;
    QLabel m_caption;
    QListWidget m_cuts;
    QListWidget m_folders;
    QComboBox m_format;
};
} // namespace

TEST_F(ToolTipDialogTest, ControlsShowTheStringOfTheirIdentifier)
{
    m_dialog.OnInitDialog();
    EXPECT_EQ(TipOver(m_play, {5, 5}), "Plays the cut");
    EXPECT_EQ(TipOver(m_notes, {5, 5}), "");   // no string
    EXPECT_EQ(TipOver(m_caption, {5, 5}), ""); // a static has no string of its own
    EXPECT_EQ(TipOver(m_folders, ItemCentre(m_folders, 0)), "Folders of the station");
    // The edit inside the combo box counts as the combo box.
    QWidget* pEdit = m_format.lineEdit();
    EXPECT_EQ(TipOver(*pEdit, {3, 3}), "Choose the format");
}

TEST_F(ToolTipDialogTest, ExpandingListShowsTheItemUnderTheMouse)
{
    m_dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(TipOver(m_cuts, ItemCentre(m_cuts, 0)), m_cuts.item(0)->text());
    EXPECT_EQ(TipOver(m_cuts, ItemCentre(m_cuts, 1)), "Short ID");
    EXPECT_EQ(TipOver(m_cuts, {90, 110}), ""); // below the items
}

TEST_F(ToolTipDialogTest, TooltipEventsFromControlsShowTheTip)
{
    m_dialog.show();
    QApplication::processEvents();
    const QPoint pt = ItemCentre(m_cuts, 1);
    // The local position has to be in the coordinates of the viewport, which receives the event.
    QHelpEvent help(QEvent::ToolTip, m_cuts.viewport()->mapFrom(&m_cuts, pt), m_cuts.mapToGlobal(pt));
    QApplication::sendEvent(m_cuts.viewport(), &help);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "Short ID");
    QToolTip::hideText();
}

TEST_F(ToolTipDialogTest, SwitchOffStopsTipsAtOnceAndDeactivatesNewDialogs)
{
    m_dialog.OnInitDialog();
    CToolTipDialog::SetToolTipsEnabled(0);
    // The dialog was initialised with tips on, yet the switch counts at the next question, without
    // another OnInitDialog.
    EXPECT_EQ(TipOver(m_play, {5, 5}), "");

    CToolTipDialog::SetToolTipsEnabled(1);
    EXPECT_EQ(TipOver(m_play, {5, 5}), "Plays the cut");

    CToolTipDialog::SetToolTipsEnabled(0);
    m_dialog.OnInitDialog(); // initialised while off: stays inactive
    CToolTipDialog::SetToolTipsEnabled(1);
    EXPECT_EQ(TipOver(m_play, {5, 5}), "");
}
