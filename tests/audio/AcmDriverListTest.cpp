/*
 * Covers the list of audio compression drivers from its text form to the dialog that shows it. One
 * function formats a line, the driver object joins such lines for the encoders it finds, and the
 * dialog splits the text back into rows at each line end.
 */
#include "audio/CACMDriver.h"
#include "audio/ui/CDisplayAcmDriversDlg.h"

#include "AudioDialogTestSupport.h"

#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

TEST(AcmDriverListTest, LinesAlignIdsAndPadTheShortName)
{
    // The short name is padded to 30 characters, followed by three spaces: "MS-ADPCM" has 8, so 22
    // are added, and "mp2" has 3, so 27 are. A five-digit id is printed whole.
    EXPECT_EQ(FormatAcmDriverLine(1, 36, "MS-ADPCM", "Microsoft ADPCM"),
              "  1   36   MS-ADPCM" + std::string(22 + 3, ' ') + "Microsoft ADPCM\r\n");
    EXPECT_EQ(FormatAcmDriverLine(0, 86016, "mp2", ""), "  0  86016   mp2" + std::string(27 + 3, ' ') + "\r\n");
}

TEST(AcmDriverListTest, ListsAudioEncodersOnly)
{
    CACMDriver driver;
    // Starting with text in the string shows that the call replaces it rather than appending.
    std::string list = "stale";
    driver.GetDriverList(list);
    EXPECT_EQ(list, driver.m_strList);
    EXPECT_NE(list.find("   pcm_s16le" + std::string(21 + 3, ' ') + "PCM signed 16-bit little-endian\r\n"), std::string::npos);
    // A decoder only, and a video encoder, are not drivers that compress audio.
    EXPECT_EQ(list.find("   h263 "), std::string::npos);
    EXPECT_EQ(list.find("   mp3float "), std::string::npos);
    // With fewer than two characters, size() - 2 below would wrap round and substr would throw.
    ASSERT_GE(list.size(), 2u);
    EXPECT_EQ(list.substr(list.size() - 2), "\r\n");
}

TEST(AcmDriverListTest, DialogShowsEachEndedLineAndHelpTopic)
{
    CDisplayAcmDriversDlg dialog;
    std::string topic;
    CUiHooks hooks;
    hooks.ShowHelpTopic = [&](const std::string& t) { topic = t; };
    dialog.SetUiHooks(hooks);
    // Three line ends give three rows, the empty one included; the text after the last line end
    // makes no row.
    dialog.m_strList = "first\r\n\r\nthird\r\nunended";
    dialog.OnInitDialog();
    auto* pList = FindControl<QListWidget>(dialog, CDisplayAcmDriversDlg::IDC_LIST);
    ASSERT_EQ(pList->count(), 3);
    EXPECT_EQ(pList->item(0)->text(), "first");
    EXPECT_EQ(pList->item(1)->text(), "");
    EXPECT_EQ(pList->item(2)->text(), "third");
    FindControl<QPushButton>(dialog, CDisplayAcmDriversDlg::IDC_HELP)->click();
    EXPECT_EQ(topic, "DisplayACMDriversDlg");
}
