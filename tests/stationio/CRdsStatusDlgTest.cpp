/*
 * Opens the dialog on an empty store and checks what reaches the INI file. The store is aimed at a
 * file in a per-process temporary folder and seeded with one password before the dialog is built
 * on it. Flushing then puts the keys the dialog added on disk, where the test reads them as plain
 * text. Pressing Save must give one message and leave that text unchanged.
 */
#include "core/settings/CIniCache.h"
#include "stationio/ui/CRdsStatusDlg.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>


#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{

// Binary mode keeps line endings as they are on disk, so two reads compare byte for byte. A file
// that can't be opened gives an empty string, not an error.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(RdsStatusDlg, FillsAFreshFileAndSavesNothing)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name};
    if (!QApplication::instance())
        new QApplication(argc, argv);
    const auto folder = std::filesystem::temp_directory_path() / ("rds-status-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string ini = (folder / "user.ini").string();
    {
        CIniCache store;
        store.m_strDefaultFile = ini;
        store.PutString("RDS", "Url Password", "secret");
        CRdsStatusDlg dialog(store);
        store.FlushFile(ini, true);
        const std::string text = ReadFile(ini);
        // Keys with a value after the equals sign pin the default too; the others need only be
        // present. The search covers the whole text, so the section isn't checked.
        for (const char* key : {"Master Enable=", "DefaultCategory=MUS", "Categories=MUS", "Url Enable=", "Url Mode=Live365",
                                "Url Address=", "file-based-output-album-offset=1", "Enable8=", "Format8=TBE", "Port8="})
            EXPECT_NE(text.find(key), std::string::npos) << key;
        EXPECT_EQ(text.find("Output Folder"), std::string::npos);
        EXPECT_EQ(dialog.m_urlEdits[1]->echoMode(), QLineEdit::Password);

        std::vector<std::pair<std::string, std::string>> shown;
        // The hook has to be in place before the click, as it is what puts the text and caption
        // into shown.
        dialog.m_hooks.MessageBoxCaptioned = [&](const std::string& t, const std::string& c) { shown.emplace_back(t, c); };
        dialog.findChild<QPushButton*>("Save")->click();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].first, "This is a view only screen.\nSaving changes are NOT yet supported in this version.\n"
                                  "Use the INI file until further notice.");
        EXPECT_EQ(shown[0].second, "NOT SUPPORTED");
        // Without this second flush, a value that Save changed only in the store would go
        // unnoticed.
        store.FlushFile(ini, false);
        EXPECT_EQ(ReadFile(ini), text) << "Save leaves the file as it was";
    }
    std::filesystem::remove_all(folder);
}
