/*
 * Drives the logging settings dialog against an ini file in a test folder. The one test seeds the
 * file, checks what the controls show, closes without saving, then changes controls on the same
 * dialog object, saves, and reads the file back through a second cache. Controls are found by
 * number with ControlOf, and the cache is flushed before each look at the file.
 */
#include "ui/dialogs/CLogStatusDlg.h"

#include "core/settings/CIniCache.h"
#include "ui/controls/ControlId.h"

#include "support/TestFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace
{
// Filters by control type first and by id second, so null means either that the id is absent or
// that it belongs to another type of control.
template <class Control>
Control* ControlOf(QWidget& dialog, int nId)
{
    for (Control* pControl : dialog.findChildren<Control*>())
        if (GetControlId(pControl) == nId)
            return pControl;
    return nullptr;
}
} // namespace

TEST(LogStatusDlgTest, ShowsTheStoredLoggingSettingsAndSavesWhatItShows)
{
    TestFolder folder;
    CIniCache ini;
    ini.m_strDefaultFile = folder.Path("User.ini");
    // Seeds a known format, an unknown one and many absent keys. Key 3 shows up in combo box 2477
    // and key 5 in 2479, so the boxes count up from 2475 for deck 1.
    TestFolder::Write(ini.m_strDefaultFile, "[Confirmation Log]\r\nFilenameWidth=12\r\n3=VT\r\n5=Mystery\r\n"
                                            "[Log]\r\n2=Yes\r\n[TraceLog]\r\nAppTraceLogEnabled=Yes\r\n");
    std::vector<std::string> messages;
    CUiHooks hooks;
    // The lambda refers to messages, which is declared before the dialog and therefore outlives
    // it.
    hooks.MessageBoxCaptioned = [&messages](const std::string& text, const std::string& caption) {
        messages.push_back(caption + ": " + text);
    };
    CLogStatusDlg dialog(ini, hooks);

    ASSERT_NE(ControlOf<QCheckBox>(dialog, 4159), nullptr);
    EXPECT_TRUE(ControlOf<QCheckBox>(dialog, 4159)->isChecked());
    EXPECT_FALSE(ControlOf<QCheckBox>(dialog, 4160)->isChecked());
    EXPECT_EQ(ControlOf<QLineEdit>(dialog, 4164)->text(), "12");
    EXPECT_EQ(ControlOf<QComboBox>(dialog, 2477)->currentText(), "VT");
    EXPECT_EQ(ControlOf<QComboBox>(dialog, 2475)->currentText(), "None");
    EXPECT_EQ(ControlOf<QComboBox>(dialog, 2479)->currentText(), "Mystery") << "an unknown format still shows";
    EXPECT_EQ(ControlOf<QComboBox>(dialog, 2475)->itemText(7), "RadioTraffic");
    EXPECT_TRUE(ControlOf<QCheckBox>(dialog, 1403)->isChecked()) << "deck 2's log";
    EXPECT_FALSE(ControlOf<QCheckBox>(dialog, 1402)->isChecked());
    EXPECT_FALSE(ControlOf<QCheckBox>(dialog, 1391)->isChecked());
    EXPECT_TRUE(ControlOf<QCheckBox>(dialog, 1394)->isChecked()) << "an unset [Confirm] key: the deck confirms";

    ini.FlushAll();
    // Taken after opening, not from the seeded text, because opening already adds keys; only then
    // does the comparison show what closing does.
    const std::string before = TestFolder::Read(ini.m_strDefaultFile);
    EXPECT_NE(before.find("AllDecks=\r\n"), std::string::npos) << "opening adds the missing keys";
    ControlOf<QPushButton>(dialog, 2)->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    ini.FlushAll();
    EXPECT_EQ(TestFolder::Read(ini.m_strDefaultFile), before) << "Close saves nothing";

    // What the screen shows after the user's changes is what the file holds after Save.
    ControlOf<QCheckBox>(dialog, 1390)->setChecked(true);
    ControlOf<QCheckBox>(dialog, 1402)->setChecked(true);
    ControlOf<QCheckBox>(dialog, 1403)->setChecked(false);
    ControlOf<QLineEdit>(dialog, 4164)->setText("20");
    ControlOf<QComboBox>(dialog, 2475)->setCurrentText("New");
    ControlOf<QPushButton>(dialog, CLogStatusDlg::IDC_SAVE)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The front() is evaluated only when the check fails, which means the vector has an element.
    EXPECT_TRUE(messages.empty()) << messages.front();
    ini.FlushAll();
    // A fresh cache has to load from disk, so these checks cannot be met by values still held in
    // the first one.
    CIniCache reread;
    reread.m_strDefaultFile = ini.m_strDefaultFile;
    const LOG_STATUS_SETTINGS saved = ReadLogStatusSettings(reread);
    EXPECT_TRUE(saved.bConfirmAllDecks);
    EXPECT_EQ(saved.strAllDecksFormat, "New") << "the decks read the tick as a format";
    EXPECT_TRUE(saved.bDeckLog[0]);
    EXPECT_FALSE(saved.bDeckLog[1]);
    EXPECT_EQ(saved.nFilenameWidth, 20);
    EXPECT_EQ(saved.strDeckFormat[0], "New");
    // The array counts from 0, so index 4 is deck 5, the one seeded with Mystery.
    EXPECT_EQ(saved.strDeckFormat[4], "Mystery") << "an unknown format is kept";
    EXPECT_TRUE(saved.bAppTraceLog);
    EXPECT_TRUE(reread.GetBool("Confirm", "1", false, false)) << "Save keeps deck 1's confirmation log on";
}
