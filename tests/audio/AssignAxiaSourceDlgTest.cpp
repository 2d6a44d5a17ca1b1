/*
 * Drives the dialog that pairs a recording device with an Axia channel, using lists, locks and
 * rebuilding flags owned by the fixture. Opening the dialog calls the discovery callback and
 * raises both flags; here that callback only counts, so the tests clear the flags themselves to
 * play the end of discovery. The dialog's timer then notices a cleared flag and fills the matching
 * list. On OK the selected indexes are handed back in the dialog's two members.
 */
#include "audio/ui/CAssignAxiaSourceToRecordingDeviceDlg.h"

#include "AudioDialogTestSupport.h"
#include "ui/dialogs/DialogResult.h"

#include <QComboBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace
{
void Add(CAxiaList<tagAXIA_CHANNEL_STRUCT>& list, int nNumber, const std::string& name, const std::string& address)
{
    auto entry = std::make_unique<tagAXIA_CHANNEL_STRUCT>();
    entry->nChannelNumber = nNumber;
    entry->strName = name;
    entry->strTcpipAddress = address;
    list.Add(std::move(entry));
}

// The dialog is given the addresses of the other members, so it is declared last: it is built
// after them and destroyed before them.
class AssignAxiaSourceDlgTest : public ::testing::Test
{
protected:
    AssignAxiaSourceDlgTest()
        : dialog({&recording, &recordingLock, &recordingRebuilding}, {&channels, &channelsLock, &channelsRebuilding},
                 [this] { ++discoveries; })
    {
        Add(recording, 1, "Rec One", "10.0.0.5");
        Add(recording, 2, "Rec Two", "10.0.0.5");
        Add(channels, 4097, "Studio A", "239.192.16.1");
        Add(channels, 4098, "Studio B", "239.192.16.2");
    }

    QComboBox* Recording() { return FindControl<QComboBox>(dialog, CAssignAxiaSourceToRecordingDeviceDlg::IDC_RECORDING_DEVICE); }
    QComboBox* Channel() { return FindControl<QComboBox>(dialog, CAssignAxiaSourceToRecordingDeviceDlg::IDC_CHANNEL); }

    CAxiaList<tagAXIA_CHANNEL_STRUCT> recording;
    std::mutex recordingLock;
    std::atomic<bool> recordingRebuilding{false};
    CAxiaList<tagAXIA_CHANNEL_STRUCT> channels;
    std::mutex channelsLock;
    std::atomic<bool> channelsRebuilding{false};
    int discoveries = 0;
    CAssignAxiaSourceToRecordingDeviceDlg dialog;
};
} // namespace

TEST_F(AssignAxiaSourceDlgTest, OpeningStartsDiscoveryAndFillsEachListOnceWhenItIsRebuilt)
{
    dialog.m_nRecordingDevice = 1;
    // Both members ask for index 1, yet only the recording device is preselected further down.
    dialog.m_nChannel = 1;
    dialog.OnInitDialog();
    EXPECT_EQ(discoveries, 1);
    EXPECT_TRUE(recordingRebuilding && channelsRebuilding);
    ASSERT_EQ(Recording()->count(), 2);
    // The list shown at opening separates its parts with spaces; after a rebuild the same entries
    // carry a colon and commas, which tells the two fills apart.
    EXPECT_EQ(Recording()->itemText(1), "2 Rec Two 10.0.0.5");
    EXPECT_EQ(Recording()->currentIndex(), 1);
    EXPECT_EQ(Channel()->count(), 0);

    dialog.OnTimer();
    EXPECT_EQ(Channel()->count(), 0) << "discovery has not finished";
    // Each flag is cleared on its own, showing that one list is filled while the other is still
    // being rebuilt.
    channelsRebuilding = false;
    dialog.OnTimer();
    ASSERT_EQ(Channel()->count(), 2);
    EXPECT_EQ(Channel()->itemText(0), "4097:  Studio A,  239.192.16.1");
    EXPECT_EQ(Channel()->currentIndex(), -1) << "the caller's channel is not preselected";
    recordingRebuilding = false;
    dialog.OnTimer();
    EXPECT_EQ(Recording()->itemText(0), "1:  Rec One,  10.0.0.5");
    EXPECT_EQ(Recording()->currentIndex(), 1);

    // Later rebuilds are not shown.
    Add(channels, 4099, "Studio C", "239.192.16.3");
    // Refresh raises the recording flag again. The channel box must stay at two rows although its
    // source list now holds three.
    FindControl<QPushButton>(dialog, CAssignAxiaSourceToRecordingDeviceDlg::IDC_REFRESH)->click();
    EXPECT_TRUE(recordingRebuilding);
    recordingRebuilding = false;
    dialog.OnTimer();
    EXPECT_EQ(Channel()->count(), 2);
}

TEST_F(AssignAxiaSourceDlgTest, ARebuildUnderWayLeavesTheRecordingListEmpty)
{
    // The flag is up before the dialog opens, so the two entries already in the list must not be
    // shown.
    recordingRebuilding = true;
    dialog.m_nRecordingDevice = 0;
    dialog.OnInitDialog();
    EXPECT_EQ(Recording()->count(), 0);
}

TEST_F(AssignAxiaSourceDlgTest, OkReturnsTheSelectedIndexesOrMinusOne)
{
    dialog.m_nRecordingDevice = 0;
    dialog.m_nChannel = 0;
    dialog.OnInitDialog();
    // Both lists must be filled before OK; otherwise the channel's -1 would only reflect an empty
    // box rather than one with nothing selected.
    recordingRebuilding = false;
    channelsRebuilding = false;
    dialog.OnTimer();
    Recording()->setCurrentIndex(1);
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), IDOK);
    EXPECT_EQ(dialog.m_nRecordingDevice, 1);
    EXPECT_EQ(dialog.m_nChannel, -1);
}
