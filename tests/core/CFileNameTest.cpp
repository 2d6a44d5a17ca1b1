/*
 * Checks how CFileName takes a path apart and how it answers whether the path exists. The
 * splitting tests work on strings alone, with Windows and Unix separators mixed, and include the
 * length at which a piece no longer fits. The last test builds a small folder on disk and asks for
 * files, folders and wildcards in it.
 */
#include "core/CFileName.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

TEST(CFileNameTest, SplitsIntoDriveFolderNameAndExtension)
{
    // Directory, title and extension joined together give the path back: the directory keeps its
    // last separator and the extension its dot. The last dot of the name starts the extension, so
    // .profile has an empty title.
    const struct
    {
        std::string path;
        std::string directory; // drive and folder
        std::string title;
        std::string extension;
    } cases[] = {
        {"C:\\Audio\\Spot.wav", "C:\\Audio\\", "Spot", ".wav"},
        {"Spot.wav", "", "Spot", ".wav"},
        {"/home/station/System.ini.003", "/home/station/", "System.ini", ".003"},
        {"C:\\Audio\\", "C:\\Audio\\", "", ""},
        {"W:/Tarn/v1.2/README", "W:/Tarn/v1.2/", "README", ""}, // a dot in a folder is no extension
        {"users\\anna/notes.txt", "users\\anna/", "notes", ".txt"},
        {"C:file.txt", "C:", "file", ".txt"},
        {".profile", "", "", ".profile"},
        {"", "", "", ""},
    };
    for (const auto& c : cases)
    {
        const CFileName name(c.path);
        EXPECT_EQ(name.GetDirectory(), c.directory) << c.path;
        EXPECT_EQ(name.GetFolder(), c.directory) << c.path;
        EXPECT_EQ(name.GetFileTitle(), c.title) << c.path;
        EXPECT_EQ(name.GetExtension(), c.extension) << c.path;
        EXPECT_EQ(name.GetFileName(), c.title + c.extension) << c.path;
    }
    const CFileName spot("C:\\Audio\\Spot.wav");
    EXPECT_EQ(spot.GetExtensionNoDot(), "wav");
    EXPECT_EQ(CFileName("README").GetExtensionNoDot(), "");
}

TEST(CFileNameTest, APieceTooLongForItsFieldLeavesAllPiecesEmpty)
{
    // Each pair of rows sits on either side of a limit of 255 characters. The separator counts
    // towards the folder and the dot towards the extension, so 254 letters fit there and 255 do
    // not, while a title may have 255. The drive is not counted with the folder.
    const struct
    {
        std::string path;
        bool fits;
    } cases[] = {
        {"C:\\" + std::string(255, 'n') + ".wav", true},
        {"C:\\" + std::string(256, 'n') + ".wav", false},
        {"C:" + std::string(254, 'd') + "\\x.wav", true},
        {"C:" + std::string(255, 'd') + "\\x.wav", false},
        {"C:\\x." + std::string(254, 'e'), true},
        {"C:\\x." + std::string(255, 'e'), false},
    };
    for (const auto& c : cases)
    {
        CFileName name(c.path);
        EXPECT_EQ(name.GetFileName().empty(), !c.fits) << c.path.size();
        EXPECT_EQ(name.GetDirectory().empty(), !c.fits) << c.path.size();
        // The same object is used again after a failed split, so the failure must not stick.
        name.SetPath("C:\\Audio\\Spot.wav");
        EXPECT_EQ(name.GetFileName(), "Spot.wav") << "a new path is split again";
    }
}

TEST(CFileNameTest, ExistsForFilesFoldersAndWildcardMatches)
{
    const fs::path dir = fs::temp_directory_path() / ("cfilename_" + std::to_string(::getpid()));
    fs::create_directories(dir / "Audio");
    std::ofstream(dir / "Audio" / "Spot.wav") << "RIFF";
    const std::string base = dir.string();

    // Either separator works, a folder counts as existing, and a wildcard needs at least one
    // match: Sp?t.* finds Spot.wav.
    const struct
    {
        std::string path;
        bool exists;
    } cases[] = {
        {base + "/Audio/Spot.wav", true},
        {base + "/Audio", true},
        {base + "/Audio/", true},
        {base + "/Audio\\", true},
        {base + "\\Audio\\Spot.wav", true},
        {base + "/Audio/Spot.wav\\", true}, // one trailing separator is cut off
        {base + "/Audio/Missing.wav", false},
        {base + "/Audio/*.wav", true},
        {base + "/Audio/Sp?t.*", true},
        {base + "/Audio/*.mp3", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CFileName(c.path).Exists(), c.exists) << c.path;
    // Reached even after a failed row, because EXPECT does not leave the test.
    fs::remove_all(dir);
}
