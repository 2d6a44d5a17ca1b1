/*
 * Runs the conversion dialog modally twice, on a WAV file that converts and on a path that does
 * not exist. DoModal has to return without input from the test, with IDOK for success and IDCANCEL
 * for failure. The status is read from the edit control itself, so the checks cover what is
 * displayed, not just what GetError returns.
 */
#include "audio/ui/CConvertAudioFormatDlg.h"
#include "support/QApplicationEnvironment.h"

#include "AudioTestFiles.h"
#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogResult.h"

#include <QApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace
{
// GoogleTest takes ownership of the environment, so nothing here may delete it.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);

std::string StatusText(const CConvertAudioFormatDlg& dialog)
{
    for (const QLineEdit* pEdit : dialog.findChildren<QLineEdit*>())
        if (GetControlId(pEdit) == CConvertAudioFormatDlg::IDC_STATUS)
            return pEdit->text().toStdString();
    return "(no status edit)";
}

std::string SilentWave()
{
    // Mono 16-bit PCM at 22050 Hz takes 44100 bytes a second, so the data below lasts exactly one
    // second.
    const std::string format = Le16(1) + Le16(1) + Le32(22050) + Le32(44100) + Le16(2) + Le16(16);
    return RiffWave(Chunk("fmt ", format) + Chunk("data", std::string(44100, '\0')));
}
} // namespace

TEST(ConvertAudioFormatDlgTest, ClosesByItselfWithTheOutcome)
{
    AudioTestFolder folder;
    const std::string input = folder.Path("note.wav");
    WriteFileBytes(input, SilentWave());

    CConvertAudioFormatDlg good(1);
    good.SetTargetFormat("MP3", 64);
    good.SetFiles(input, folder.Path("note.mp3"));
    EXPECT_EQ(good.DoModal(), IDOK);
    EXPECT_EQ(StatusText(good), "Starting Compression");
    EXPECT_TRUE(std::filesystem::exists(folder.Path("note.mp3")));

    CConvertAudioFormatDlg bad(1);
    bad.SetTargetFormat("MP3", 64);
    bad.SetFiles(folder.Path("gone.wav"), folder.Path("gone.mp3"));
    EXPECT_EQ(bad.DoModal(), IDCANCEL);
    EXPECT_EQ(StatusText(bad), bad.GetError());
    EXPECT_EQ(bad.GetError(), "Can't open file " + folder.Path("gone.wav") + ".");
}
