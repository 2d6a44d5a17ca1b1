/*
 * Drives the channel dialog on a channel set built from settings text, then compares cell texts,
 * combo contents and channel states. A test writes the settings, makes the set, and then builds
 * the dialog over that set and the same store. Picking a combo entry selects a channel; the click
 * on the matching button applies the force or reset, and the result is read back through the list
 * and the set.
 */
#include "stationio/ui/CChannelDisplayDlg.h"
#include "support/QApplicationEnvironment.h"

#include "ChannelFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

namespace
{

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);

using ChannelDisplayDlgTest = ChannelFixture;

TEST_F(ChannelDisplayDlgTest, ShowsConfiguredInputsAndForcesAny)
{
    // Width keys count columns from 1, so Width_3=55 sets the column at index 2.
    Settings("[PIP1]\nPort=9\n[Channel Display]\nWidth_3=55\n");
    Make(false);
    CChannelDisplayDlg dialog(*channel, store);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Current Channel Values");
    QTableView* pList = dialog.GetList();
    EXPECT_EQ(pList->model()->rowCount(), 48);
    const int widths[] = {40, 160, 55, 160, 40, 80, 80};
    for (int nColumn = 0; nColumn < CChannelDisplayDlg::kColumns; ++nColumn)
        EXPECT_EQ(pList->columnWidth(nColumn), widths[nColumn]) << nColumn;
    // The fallback passed here is 0, so reading 80 shows that the dialog stored the default width
    // itself.
    EXPECT_EQ(store.GetInt("Channel Display", "Width_7", 0, false), 80);
    EXPECT_EQ(pList->model()->headerData(3, Qt::Horizontal).toString(), "Real Name");
    EXPECT_EQ(dialog.CellText(0, 0), "64");
    EXPECT_EQ(dialog.CellText(0, 1), "P1-A No Alias Configured");
    EXPECT_EQ(dialog.CellText(0, 4), "Lo");
    for (int nId : {CChannelDisplayDlg::IDC_FORCE_HI_COMBO, CChannelDisplayDlg::IDC_FORCE_LO_COMBO,
                    CChannelDisplayDlg::IDC_RESET_COMBO})
    {
        // The combos hold all 160 channels, configured or not, so a combo index is a channel
        // index. The list holds PIP 1's 48 alone, so its row 6 is channel 64 + 6 = 70.
        ASSERT_EQ(dialog.GetCombo(nId)->count(), 160);
        EXPECT_EQ(dialog.GetCombo(nId)->currentIndex(), 0);
    }
    EXPECT_EQ(dialog.GetCombo(CChannelDisplayDlg::IDC_FORCE_HI_COMBO)->itemText(3).toStdString(),
              "B1-D No Alias Configured");

    dialog.GetCombo(CChannelDisplayDlg::IDC_FORCE_HI_COMBO)->setCurrentIndex(3);
    dialog.GetButton(CChannelDisplayDlg::IDC_FORCE_HI)->click();
    EXPECT_EQ(channel->GetMappedChannel(3), 254);
    // States are asked for by a number counted from 1, so 4 is the channel at index 3.
    EXPECT_TRUE(channel->GetInputState(4));

    // A forced row of the list shows its source.
    dialog.GetCombo(CChannelDisplayDlg::IDC_FORCE_LO_COMBO)->setCurrentIndex(70);
    dialog.GetButton(CChannelDisplayDlg::IDC_FORCE_LO)->click();
    EXPECT_EQ(dialog.CellText(6, 2), "253");
    EXPECT_EQ(dialog.CellText(6, 3), "LO ");
    dialog.GetCombo(CChannelDisplayDlg::IDC_RESET_COMBO)->setCurrentIndex(70);
    dialog.GetButton(CChannelDisplayDlg::IDC_RESET)->click();
    EXPECT_EQ(dialog.CellText(6, 2), "70");
}

TEST_F(ChannelDisplayDlgTest, ForcedHiRowShowsTheHiChannel)
{
    Settings("[ZIR]\nPort=3\n");
    Make(false);
    CChannelDisplayDlg dialog(*channel, store);
    dialog.GetCombo(CChannelDisplayDlg::IDC_FORCE_HI_COMBO)->setCurrentIndex(3);
    dialog.GetButton(CChannelDisplayDlg::IDC_FORCE_HI)->click();
    EXPECT_EQ(dialog.CellText(3, 0), "3");
    EXPECT_EQ(dialog.CellText(3, 2), "254");
    EXPECT_EQ(dialog.CellText(3, 3), "HI ");
    EXPECT_EQ(dialog.CellText(3, 4), "Hi");
    dialog.GetCombo(CChannelDisplayDlg::IDC_RESET_COMBO)->setCurrentIndex(3);
    dialog.GetButton(CChannelDisplayDlg::IDC_RESET)->click();
    EXPECT_EQ(dialog.CellText(3, 2), "3");
}

} // namespace
