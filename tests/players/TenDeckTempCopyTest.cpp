#include "TenDeckFixture.h"

#include <filesystem>

namespace
{

// Playing from temporary copies: loading asks for a copy of every cut that has a header and is
// not a copy already, the copy's header is preferred, and Clear Cache empties the folder.
class TenDeckTempCopyTest : public TenDeckFixture
{
protected:
    std::unique_ptr<C10DeckModel> OpenWithCopies()
    {
        temp = folder.Path("temp/");
        store.RemoveAll();
        TENDECK_SERVICES services = Services();
        services.bPlayFromTempPathOnAir = true;
        services.strAudioTempPathOnAir = temp;
        services.CopyFileOnThread = [this](const std::string& source, const std::string& destination) {
            copies.emplace_back(source, destination);
        };
        auto model = std::make_unique<C10DeckModel>(services);
        model->Construct();
        return model;
    }

    std::string temp;
    std::vector<std::pair<std::string, std::string>> copies;
};

TEST_F(TenDeckTempCopyTest, LoadingCopiesCutsIntoTheTemporaryFolderAndPrefersTheCopy)
{
    Cut("Song.wav");
    Cut("Copied.wav");
    auto model = OpenWithCopies();
    TEST_CUT longer;
    longer.nLengthMs = 3000;
    WriteTestCut(temp + "Copied.wav", longer);

    ASSERT_EQ(model->LoadDeck(0, dir + "Song.wav", "", 0, 0), 1);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].first, dir + "Song.wav");
    EXPECT_EQ(copies[0].second, temp + "Song.wav");
    EXPECT_EQ(model->m_aDecks[0].strFile, dir + "Song.wav") << "the deck keeps its own path";

    // A cut that is already a copy, or has no header, is not copied.
    model->LoadDeck(1, temp + "Copied.wav", "", 0, 0);
    model->LoadDeck(2, dir + "Missing.wav", "", 0, 0);
    for (const auto& [source, destination] : copies)
        EXPECT_EQ(source, dir + "Song.wav") << "copied: " << source;
    EXPECT_EQ(model->m_aDecks[2].strLengthText, "00:00:00");

    model->LoadDeck(3, dir + "Copied.wav", "", 0, 0);
    EXPECT_EQ(model->m_aDecks[3].strLengthText, "00:00:03") << "the copy's header comes first";
}

TEST_F(TenDeckTempCopyTest, ClearCacheDeletesTheCopiesButNotFolders)
{
    auto model = OpenWithCopies();
    TestFolder::Write(temp + "a.wav", "x");
    TestFolder::Write(temp + "b.mp3", "y");
    folder.Path("temp/keep/");
    model->OnClearCache();
    EXPECT_FALSE(std::filesystem::exists(temp + "a.wav"));
    EXPECT_FALSE(std::filesystem::exists(temp + "b.mp3"));
    EXPECT_TRUE(std::filesystem::is_directory(temp + "keep"));

    // With the option off the folder is left alone.
    TestFolder::Write(temp + "c.wav", "z");
    TENDECK_SERVICES services = Services();
    services.strAudioTempPathOnAir = temp;
    C10DeckModel plain(services);
    plain.OnClearCache();
    EXPECT_TRUE(std::filesystem::exists(temp + "c.wav"));
}

} // namespace
