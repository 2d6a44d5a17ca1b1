#include "LibraryTestFiles.h"

#include "library/WaveLogAddReplace.h"
#include "platform/FileShare.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <future>

namespace
{
class WaveLogAddReplaceTest : public ::testing::Test
{
protected:
    std::string Cut(const std::string& path, const std::string& description, const std::string& start = "")
    {
        CAudioFileHeader header;
        header.Description = description;
        header.StartDate = start;
        TestFolder::Write(path, PcmWave(1, 8000, 8, 800, "", InfoList(header.GetTaggedText())));
        return path;
    }

    ADD_REPLACE_HOOKS Hooks()
    {
        ADD_REPLACE_HOOKS hooks;
        hooks.Message = [this](const std::string& text, const std::string&) { messages.push_back(text); };
        hooks.AskYesNo = [this](const std::string& text, const std::string&) {
            questions.push_back(text);
            return answer;
        };
        return hooks;
    }

    ADD_REPLACE_REQUEST Request(bool bAdd, const std::string& source, const std::string& name)
    {
        ADD_REPLACE_REQUEST request;
        request.bAdd = bAdd;
        request.strSourcePath = source;
        request.strDestinationFolder = library;
        request.strDestinationName = name;
        return request;
    }

    static std::unique_ptr<CAudioFileHeader> Reread(const std::string& path)
    {
        auto header = std::make_unique<CAudioFileHeader>();
        header->Read(path, AUDIO_METADATA_SETTINGS{});
        return header;
    }

    LibraryFolder folder;
    std::string library = folder.Path("library/");
    std::string incoming = folder.Path("incoming/");
    std::vector<std::string> messages;
    std::vector<std::string> questions;
    bool answer = true;
};

TEST_F(WaveLogAddReplaceTest, AddTakesTheSourcesExtensionAndTitleForAnEmptyDescription)
{
    const std::string source = folder.File("incoming/news.mp3", "ID3-less bytes");
    CWaveLogAddReplace add(Request(true, source, "intro.wav"), Hooks());
    ASSERT_EQ(add.Run(), CWaveLogAddReplace::kCopyStarted);
    EXPECT_EQ(add.GetDestinationPath(), library + "intro.mp3");
    ASSERT_TRUE(add.CopyResult().get());
    EXPECT_EQ(TestFolder::Read(library + "intro.mp3"), "ID3-less bytes");
    EXPECT_NE(TestFolder::Read(library + "intro.mtx").find("news"), std::string::npos);
    EXPECT_TRUE(questions.empty());
}

TEST_F(WaveLogAddReplaceTest, AddToARotationTakesTheNextCutNumberAndListsIt)
{
    const std::string source = Cut(incoming + "new.wav", "New take");
    Cut(library + "intro.wav", "First");
    Cut(library + "intro-R02.wav", "Second");
    auto request = Request(true, source, "intro.wav");
    request.bAddsToRotation = true;
    CWaveLogAddReplace add(request, Hooks());
    ASSERT_EQ(add.Run(), CWaveLogAddReplace::kCopyStarted);
    EXPECT_EQ(add.GetDestinationPath(), library + "intro-R03.wav");
    ASSERT_TRUE(add.CopyResult().get());
    EXPECT_EQ(Reread(library + "intro-R03.wav")->Description, "New take");
    // A new list starts with the cut already there, then the added one.
    EXPECT_EQ(TestFolder::Read(library + "intro.rpl"),
              "[" + library + "intro.wav]\r\n[" + library + "intro-R03.wav]\r\n");
    EXPECT_EQ(Reread(library + "intro.wav")->Description, "First");
}

// The station names files without regard to letter case: a cut stored as "Intro.WAV" is the
// "intro.wav" being added, so the new take becomes the next rotation cut instead of a second file.
TEST_F(WaveLogAddReplaceTest, AnExistingCutIsFoundWhateverItsLetterCase)
{
    const std::string source = Cut(incoming + "new.wav", "New take");
    Cut(library + "Intro.WAV", "First");
    auto request = Request(true, source, "intro.wav");
    request.bAddsToRotation = true;
    CWaveLogAddReplace add(request, Hooks());
    ASSERT_EQ(add.Run(), CWaveLogAddReplace::kCopyStarted);
    EXPECT_EQ(add.GetDestinationPath(), library + "intro-R02.wav");
    ASSERT_TRUE(add.CopyResult().get());
    EXPECT_FALSE(std::filesystem::exists(library + "intro.wav"));
    EXPECT_EQ(Reread(library + "Intro.WAV")->Description, "First");
}

TEST_F(WaveLogAddReplaceTest, AFullRotationOrANoChangesNothing)
{
    const std::string source = Cut(incoming + "new.wav", "New");
    Cut(library + "intro.wav", "First");
    for (int n = 2; n <= 99; ++n)
        folder.File("library/intro-R" + std::string(n < 10 ? "0" : "") + std::to_string(n) + ".wav");
    auto request = Request(true, source, "intro.wav");
    request.bAddsToRotation = true;
    CWaveLogAddReplace full(request, Hooks());
    EXPECT_EQ(full.Run(), CWaveLogAddReplace::kRefused);
    EXPECT_EQ(messages.back(), "Sorry your rotation already has 99 cuts in it, please delete out some old files "
                               "from the rotation and try again later.");
    EXPECT_FALSE(std::filesystem::exists(library + "intro.rpl"));

    answer = false;
    CWaveLogAddReplace declined(Request(true, source, "intro.wav"), Hooks());
    EXPECT_EQ(declined.Run(), CWaveLogAddReplace::kCancelled);
    EXPECT_EQ(Reread(library + "intro.wav")->Description, "First");
}

TEST_F(WaveLogAddReplaceTest, AnExistingRotationListGetsTheNewCutOnce)
{
    const std::string source = Cut(incoming + "new.wav", "New take");
    Cut(library + "intro.wav", "First");
    Cut(library + "intro-R02.wav", "Second");
    auto request = Request(true, source, "intro.wav");
    request.bAddsToRotation = true;

    // A list without a line break at its end gets one before the new line.
    const std::string unended = "[" + library + "intro.wav]\r\n[" + library + "intro-R02.wav]";
    folder.File("library/intro.rpl", unended);
    CWaveLogAddReplace add(request, Hooks());
    ASSERT_EQ(add.Run(), CWaveLogAddReplace::kCopyStarted);
    ASSERT_TRUE(add.CopyResult().get());
    EXPECT_EQ(TestFolder::Read(library + "intro.rpl"), unended + "\r\n[" + library + "intro-R03.wav]\r\n");

    // The list already names the next cut (in another letter case): it stays as it is.
    const std::string listed = "[" + library + "intro.wav]\r\n[" + library + "INTRO-R04.WAV]\r\n";
    folder.File("library/intro.rpl", listed);
    CWaveLogAddReplace again(request, Hooks());
    ASSERT_EQ(again.Run(), CWaveLogAddReplace::kCopyStarted);
    EXPECT_EQ(again.GetDestinationPath(), library + "intro-R04.wav");
    ASSERT_TRUE(again.CopyResult().get());
    EXPECT_EQ(TestFolder::Read(library + "intro.rpl"), listed);
}

TEST_F(WaveLogAddReplaceTest, NoToTheRotationQuestionAddsNothing)
{
    const std::string source = Cut(incoming + "new.wav", "New take");
    Cut(library + "intro.wav", "First");
    auto request = Request(true, source, "intro.wav");
    request.bAddsToRotation = true;
    answer = false;
    CWaveLogAddReplace add(request, Hooks());
    EXPECT_EQ(add.Run(), CWaveLogAddReplace::kCancelled);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(messages.back(), "Sorry we can't add this file because\nthe file already exists in the destination.\nIf "
                               "you wish to replace the destination audio\nuse the Replace function instead of the "
                               "Add function.");
    EXPECT_FALSE(std::filesystem::exists(library + "intro.rpl"));
    EXPECT_EQ(Reread(library + "intro.wav")->Description, "First");
    EXPECT_FALSE(std::filesystem::exists(library + "intro-R02.wav"));
}

// The command returns, and its object goes, while the copy is still running: nothing waits for
// the copy (a window that waited would freeze until the copy ended).
TEST_F(WaveLogAddReplaceTest, NothingWaitsForTheCopyWhenTheCommandEnds)
{
    std::promise<void> copyHeld;
    std::promise<void> commandGone;
    std::shared_future<void> gone = commandGone.get_future().share();
    std::promise<void> messageShown;
    std::future<void> shown = messageShown.get_future();
    std::atomic<bool> bCopyEnded = false;
    auto hooks = Hooks();
    // The failing copy holds in its message until the test has let the command object go; a
    // command that waited for its copy would never get that far.
    hooks.ShowCopyFailure = [&copyHeld, gone, &messageShown](const std::string&) {
        copyHeld.set_value();
        gone.wait();
        messageShown.set_value();
    };
    hooks.CopyDone = [&bCopyEnded](bool) { bCopyEnded = true; };
    {
        CWaveLogAddReplace add(Request(true, incoming + "gone.mp3", "intro.wav"), hooks);
        ASSERT_EQ(add.Run(), CWaveLogAddReplace::kCopyStarted);
        copyHeld.get_future().wait();
    }
    EXPECT_FALSE(bCopyEnded);
    commandGone.set_value();
    shown.get();
}

TEST_F(WaveLogAddReplaceTest, ReplaceCanPreserveTheDestinationsMetadataAndRemovesOldVersionsAfterTheCopy)
{
    const std::string source = Cut(incoming + "better.wav", "Better take", "05/01/2020 00:00:00");
    Cut(library + "intro.wav", "Station intro", "01/01/2019 06:00:00");
    folder.File("library/intro.mp3", "old compressed version");
    auto request = Request(false, source, "intro.wav");
    request.bPreserveDestinationMetadata = true;
    CWaveLogAddReplace replace(request, Hooks());
    ASSERT_EQ(replace.Run(), CWaveLogAddReplace::kCopyStarted);
    ASSERT_EQ(questions.size(), 1u);
    ASSERT_TRUE(replace.CopyResult().get());
    const auto written = Reread(library + "intro.wav");
    EXPECT_EQ(written->Description, "Station intro");
    EXPECT_EQ(written->StartDate, "01/01/2019 06:00:00");
    EXPECT_FALSE(std::filesystem::exists(library + "intro.mp3"));
    EXPECT_FALSE(std::filesystem::exists(library + "intro.wav.tmp"));
}

TEST_F(WaveLogAddReplaceTest, AFailedCopyLeavesTheOldCutInPlace)
{
    Cut(library + "intro.wav", "Station intro");
    // The source went away after it was chosen.
    CWaveLogAddReplace replace(Request(false, incoming + "gone.mp3", "intro.wav"), Hooks());
    ASSERT_EQ(replace.Run(), CWaveLogAddReplace::kCopyStarted);
    EXPECT_FALSE(replace.CopyResult().get());
    EXPECT_EQ(Reread(library + "intro.wav")->Description, "Station intro");
    EXPECT_FALSE(std::filesystem::exists(library + "intro.mp3"));
}
// The metadata the copy was to carry could not be written: the copy failed, is reported, and the
// versions it was to replace stay.
TEST_F(WaveLogAddReplaceTest, AFailedMetadataWriteFailsTheCopyAndRemovesNothing)
{
    const std::string source = folder.File("incoming/news.mp3", "ID3-less bytes");
    Cut(library + "intro.wav", "Station intro");
    // A folder where the new cut's sidecar belongs cannot be written over.
    std::filesystem::create_directories(library + "intro.mtx/keep");
    std::vector<std::string> failures;
    auto hooks = Hooks();
    hooks.ShowCopyFailure = [&failures](const std::string& text) { failures.push_back(text); };
    CWaveLogAddReplace replace(Request(false, source, "intro.wav"), hooks);
    ASSERT_EQ(replace.Run(), CWaveLogAddReplace::kCopyStarted);
    EXPECT_FALSE(replace.CopyResult().get());
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("The metadata could not be written."), std::string::npos);
    EXPECT_EQ(Reread(library + "intro.wav")->Description, "Station intro");
}

// A rotation cut that never arrived is not listed: the list is written only after the copy.
// A list that a deck holds while advancing it is never written behind its back: the add waits
// for it, and when the list stays held the copy is reported as not in the rotation.
TEST_F(WaveLogAddReplaceTest, ARotationListHeldElsewhereIsNotAppendedBehindItsBack)
{
    const std::string source = Cut(incoming + "new.wav", "New take");
    Cut(library + "intro.wav", "First");
    const std::string list = "[" + library + "intro.wav]\r\n";
    folder.File("library/intro.rpl", list);
    const int held = OpenShared(library + "intro.rpl", O_RDWR, FileShare::Exclusive);
    ASSERT_GE(held, 0);
    auto request = Request(true, source, "intro.wav");
    request.bAddsToRotation = true;
    ADD_REPLACE_HOOKS hooks = Hooks();
    std::vector<std::string> failures;
    hooks.ShowCopyFailure = [&](const std::string& text) { failures.push_back(text); };
    CWaveLogAddReplace add(request, hooks);
    ASSERT_EQ(add.Run(), CWaveLogAddReplace::kCopyStarted);
    EXPECT_FALSE(add.CopyResult().get());
    ::close(held);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(failures[0].starts_with("Can't open RPL file.")) << failures[0];
    EXPECT_EQ(TestFolder::Read(library + "intro.rpl"), list);
}

TEST_F(WaveLogAddReplaceTest, AFailedRotationCopyListsNothing)
{
    Cut(library + "intro.wav", "First");
    auto request = Request(true, incoming + "gone.wav", "intro.wav");
    request.bAddsToRotation = true;
    CWaveLogAddReplace add(request, Hooks());
    ASSERT_EQ(add.Run(), CWaveLogAddReplace::kCopyStarted);
    EXPECT_FALSE(add.CopyResult().get());
    EXPECT_FALSE(std::filesystem::exists(library + "intro.rpl"));
    EXPECT_FALSE(std::filesystem::exists(library + "intro-R02.wav"));
}

// A folder confirmed without a file, a pattern or a path is refused before anything is touched.
TEST_F(WaveLogAddReplaceTest, ADestinationThatIsNoFileNameIsRefused)
{
    const std::string source = Cut(incoming + "new.wav", "New take");
    std::filesystem::create_directories(library);
    for (const char* name : {"", "*.wav", "a?.wav", ".", "..", "sub/intro.wav"})
    {
        messages.clear();
        CWaveLogAddReplace add(Request(true, source, name), Hooks());
        EXPECT_EQ(add.Run(), CWaveLogAddReplace::kRefused) << name;
        ASSERT_EQ(messages.size(), 1u) << name;
        EXPECT_EQ(messages[0], "\"" + std::string(name) +
                                   "\" is not a file name.\nPlease choose or type the name of the destination file.");
    }
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(std::vector<std::string>{}, [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(library))
            names.push_back(entry.path().filename().string());
        return names;
    }());
}

// A source without an extension keeps the whole title in its rotation cut's name.
TEST_F(WaveLogAddReplaceTest, ASourceWithoutAnExtensionKeepsTheTitleOfItsRotationCut)
{
    const std::string source = Cut(incoming + "jingle", "Jingle");
    Cut(library + "intro.wav", "First");
    auto request = Request(true, source, "intro.wav");
    request.bAddsToRotation = true;
    CWaveLogAddReplace add(request, Hooks());
    ASSERT_EQ(add.Run(), CWaveLogAddReplace::kCopyStarted);
    EXPECT_EQ(add.GetDestinationPath(), library + "intro-R02");
    ASSERT_TRUE(add.CopyResult().get());
    EXPECT_EQ(Reread(library + "intro-R02")->Description, "Jingle");
    EXPECT_EQ(TestFolder::Read(library + "intro.rpl"), "[" + library + "intro.wav]\r\n[" + library + "intro-R02]\r\n");
}
} // namespace
