/*
 * Runs the auto-fill setup and the report on fill files through their windows, over a settings
 * store in a test folder. Each dialog object is made for a deck number and must pass OnInitDialog
 * before its window is built on it; deck 0 fails there. The tests click the window's buttons, or
 * read its labels, and then compare with the store or with the files they wrote.
 */
#include "automation/deck/CAutoFillSetupDlg.h"
#include "automation/playlist/CCheckFileRotationsDlg.h"
#include "automation/ui/CAutoFillSetupDlgWindow.h"
#include "core/settings/CIniCache.h"
#include "support/QApplicationEnvironment.h"
#include "support/TestFolder.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace
{

// Registered while statics are set up, since GoogleTest must know its environments before the
// tests run and widgets need a QApplication. GoogleTest owns the object and deletes it, so it must
// not be deleted here.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);

class AutoFillDialogsTest : public ::testing::Test
{
protected:
    AutoFillDialogsTest() { store.m_strDefaultFile = folder.Path("user.ini"); }

    // The whole text has to match, mnemonic included: "Browse" does not find "&Browse". The result
    // is null when no button matches.
    QPushButton* Button(QWidget& window, const QString& text)
    {
        for (QPushButton* pButton : window.findChildren<QPushButton*>())
            if (pButton->text() == text)
                return pButton;
        return nullptr;
    }

    TestFolder folder;
    CIniCache store;
};

TEST_F(AutoFillDialogsTest, SetupReadsAndWritesTheThreeValues)
{
    CAutoFillSetupDlg noDeck(&store, 0);
    EXPECT_FALSE(noDeck.OnInitDialog()) << "without a deck window it ends as cancelled";

    CAutoFillSetupDlg dialog(&store, 3);
    ASSERT_TRUE(dialog.OnInitDialog());
    EXPECT_TRUE(dialog.m_bAllowAutoFill);
    EXPECT_TRUE(dialog.m_bAllowDynamicAutoFill);
    EXPECT_EQ(dialog.m_strPath, "W:\\AutoFill\\");
    EXPECT_EQ(store.GetString("Automation Deck 3", "AutoFillPath", "", false), "W:\\AutoFill\\") << "written when missing";
    const std::string chosen = folder.Path("fill/");
    // The chooser receives the present path and replaces it in place; returning true accepts the
    // new one.
    dialog.ChooseFolder = [&](std::string& path) {
        EXPECT_EQ(path, "W:\\AutoFill\\");
        path = chosen;
        return true;
    };

    CAutoFillSetupDlgWindow window(dialog, CUiHooks::Default());
    // Each click flips the box. It starts checked, so the first click turns auto-fill off and
    // disables the controls that depend on it, and the second brings them back.
    window.m_pAllowAutoFill->click();
    EXPECT_FALSE(window.m_pAllowDynamicAutoFill->isEnabled());
    EXPECT_FALSE(window.m_pPath->isEnabled());
    window.m_pAllowAutoFill->click();
    EXPECT_TRUE(window.m_pPath->isEnabled());
    window.m_pAllowDynamicAutoFill->click();
    Button(window, "&Browse")->click();
    EXPECT_EQ(window.m_pPath->text().toStdString(), chosen);
    Button(window, "OK")->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(store.GetString("Automation Deck 3", "AutoFillPath", "", false), chosen);
    // Each default is the opposite of the value expected, so a missing key fails. The general
    // switch is kept under "Automation Import", outside the deck's own section.
    EXPECT_FALSE(store.GetBool("Automation Deck 3", "Allow Dynamic AutoFill", true, false));
    EXPECT_TRUE(store.GetBool("Automation Import", "Allow AutoFill", false, false));
}

TEST_F(AutoFillDialogsTest, ReportShowsWhichFillFilesExist)
{
    const std::string fill = folder.Path("fill/");
    TestFolder::Write(fill + "30.wav", "x");
    TestFolder::Write(fill + "5.rpl", "[A.wav]\r\n");
    // The path is stored without its last slash, so the dialog has to supply one: otherwise it
    // would look for "fill30.wav" beside the folder.
    store.PutString("Automation Deck 1", "AutoFillPath", fill.substr(0, fill.size() - 1));
    CCheckFileRotationsDlg dialog(&store, 1);
    ASSERT_TRUE(dialog.OnInitDialog());
    CCheckFileRotationsDlgWindow window(dialog, CUiHooks::Default());
    int nExists = 0, nMissing = 0;
    // Each size has two labels, one for its rotation and one for its audio file. The counts of 2
    // and 18 add up to 20 labels, which also shows that each label has one of the two texts.
    for (size_t n = 0; n < CCheckFileRotationsDlg::kSizes.size(); ++n)
        for (int nId : {CCheckFileRotationsDlg::kRplStatusIds[n], CCheckFileRotationsDlg::kWavStatusIds[n]})
        {
            QLabel* pStatus = window.Status(nId);
            ASSERT_NE(pStatus, nullptr) << nId;
            const std::string text = pStatus->text().toStdString();
            nExists += text == "Exists";
            nMissing += text == "Doesn't Exist";
        }
    EXPECT_EQ(nExists, 2);
    EXPECT_EQ(nMissing, 18);
    EXPECT_EQ(window.Status(2583)->text(), "Exists");
    EXPECT_EQ(window.Status(2594)->text(), "Exists");
    EXPECT_FALSE(CCheckFileRotationsDlg(&store, 0).OnInitDialog());
}

} // namespace
