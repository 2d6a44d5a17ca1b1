#include "newsroomlink/CPlaceHolderFile.h"

#include "core/CFTPFile.h"
#include "platform/FileShare.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

NM_PLACE_HOLDER_EVENT Event(const std::string& text)
{
    return CPlaceHolderFile::EventFromText(text);
}

TEST(PlaceHolderFile, EventElementsKeepTheirTagsWithLineBreaksEscaped)
{
    const NM_PLACE_HOLDER_EVENT event =
        Event("<eventcode>1018</eventcode><id>a1</id><description>x\r\ny\rz\n&amp;</description>");
    EXPECT_EQ(event.IdElement, "<id>a1</id>");
    EXPECT_EQ(event.SlugElement, "<slug></slug>");
    EXPECT_EQ(event.DescriptionElement, "<description>x<CRLF>y<CR>z<LF>&amp;</description>");
}

TEST(PlaceHolderFile, AnItemReportedAgainMovesToTheEndWithItsNewTexts)
{
    TestFolder folder;
    const std::string path = folder.Path("System/") + "/NewsMakerPlaceHolderFile.dat";
    TestFolder::Write(path, "<id>b2</id><slug>B</slug><description></description>\r\n"
                            "<id>A1</id><slug>old</slug><description></description>\r\n"
                            "<id>c3</id><slug>C</slug><description></description>");
    CPlaceHolderFile file(path);

    EXPECT_EQ(file.Update(Event("<id>A1</id><slug>first</slug><description>d</description>")),
              PlaceHolderUpdate::Updated);
    EXPECT_EQ(file.Update(Event("<id>a1</id><slug>S</slug><description>x\r\ny</description>")),
              PlaceHolderUpdate::Updated);

    EXPECT_EQ(TestFolder::Read(path), "<id>b2</id><slug>B</slug><description></description>\r\n"
                                      "<id>c3</id><slug>C</slug><description></description>\r\n"
                                      "<id>a1</id><slug>S</slug><description>x<CRLF>y</description>\r\n");
    EXPECT_FALSE(std::filesystem::exists(folder.Path("System/$LockDir.dat")));
    EXPECT_FALSE(std::filesystem::exists(file.GetNewPath()));
}

TEST(PlaceHolderFile, AMissingFileStartsWithTheEventsLineAndALeftWorkingCopyIsNotTaken)
{
    TestFolder folder;
    const std::string path = folder.Path("p.dat");
    CPlaceHolderFile file(path);
    EXPECT_EQ(file.Update(Event("<id>1</id>")), PlaceHolderUpdate::Updated);
    EXPECT_EQ(TestFolder::Read(path), "<id>1</id><slug></slug><description></description>\r\n");

    // An update cut short before its rename leaves a partial working copy behind.
    TestFolder::Write(file.GetNewPath(), "<id>1</id><sl");
    EXPECT_EQ(file.Update(Event("<id>2</id>")), PlaceHolderUpdate::Updated);
    EXPECT_EQ(TestFolder::Read(path), "<id>1</id><slug></slug><description></description>\r\n"
                                      "<id>2</id><slug></slug><description></description>\r\n");
}

TEST(PlaceHolderFile, NothingIsWrittenWhileTheFileOrItsWorkingCopyCannotBeOpened)
{
    TestFolder folder;
    const std::string path = folder.Path("p.dat");
    const std::string before = "<id>1</id><slug></slug><description></description>\r\n";
    TestFolder::Write(path, before);
    CPlaceHolderFile file(path);

    {
        // Another program reads the file with an exclusive open.
        const int fd = OpenShared(path, O_RDONLY, FileShare::Exclusive);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(file.Update(Event("<id>2</id>")), PlaceHolderUpdate::PlaceHolderBusy);
        ::close(fd);
    }
    std::filesystem::create_directory(file.GetNewPath());
    EXPECT_EQ(file.Update(Event("<id>2</id>")), PlaceHolderUpdate::NewNotCreated);

    EXPECT_EQ(TestFolder::Read(path), before);
    EXPECT_FALSE(std::filesystem::exists(folder.Path("$LockDir.dat")));
}

TEST(PlaceHolderFile, AnotherProcessHoldingTheFolderLockKeepsTheFileUnchanged)
{
    TestFolder folder;
    const std::string path = folder.Path("p.dat");
    const std::string before = "<id>1</id><slug></slug><description></description>\r\n";
    TestFolder::Write(path, before);

    int locked[2];
    int release[2];
    ASSERT_EQ(::pipe(locked), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        CFTPFile holder;
        const char taken = holder.LockDirectory(path, 3600, 10, 10000) ? 'y' : 'n';
        [[maybe_unused]] ssize_t n = ::write(locked[1], &taken, 1);
        char c;
        n = ::read(release[0], &c, 1);
        holder.UnlockDirectory(path);
        ::_exit(0);
    }
    char taken = 0;
    ASSERT_EQ(::read(locked[0], &taken, 1), 1);
    ASSERT_EQ(taken, 'y');
    // However slowly this test runs, the holder's lock must not count as abandoned.
    const std::string lockFile = folder.Path("$LockDir.dat");
    std::filesystem::last_write_time(lockFile, std::filesystem::file_time_type::clock::now() + std::chrono::hours(1));

    CPlaceHolderFile file(path);
    EXPECT_EQ(file.Update(Event("<id>2</id>")), PlaceHolderUpdate::LockNotTaken);
    EXPECT_EQ(TestFolder::Read(path), before);
    EXPECT_TRUE(std::filesystem::exists(lockFile));

    ASSERT_EQ(::write(release[1], "x", 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(file.Update(Event("<id>2</id>")), PlaceHolderUpdate::Updated);
    EXPECT_EQ(TestFolder::Read(path), before + "<id>2</id><slug></slug><description></description>\r\n");
    for (int fd : {locked[0], locked[1], release[0], release[1]})
        ::close(fd);
}

}  // namespace
