/*
 * Checks how CPlaceHolderFile turns event text into a one-line record and merges it into a file
 * holding one line per item id. Update takes a folder lock, writes the new content to a working
 * copy and renames that over the file, so a failure at any step must leave the old content in
 * place. The tests provoke those failures one by one and then look at the returned
 * PlaceHolderUpdate, the file's bytes and what remains in the folder.
 */
#include "newsroomlink/CPlaceHolderFile.h"

#include "FolderLockHolder.h"

#include "core/files/CFTPFile.h"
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
    // The pair \r\n becomes one <CRLF>, while a lone \r or \n gets its own mark, so a record stays
    // on one line. The missing slug yields an empty element, and &amp; is kept as written.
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
    // The last line has no line break on purpose; it must gain one when another record is added
    // after it.
    TestFolder::Write(path, "<id>b2</id><slug>B</slug><description></description>\r\n"
                            "<id>A1</id><slug>old</slug><description></description>\r\n"
                            "<id>c3</id><slug>C</slug><description></description>");
    CPlaceHolderFile file(path);

    EXPECT_EQ(file.Update(Event("<id>A1</id><slug>first</slug><description>d</description>")),
              PlaceHolderUpdate::Updated);
    // Ids match without regard to case: a1 replaces the A1 line written by the first update and
    // brings its own spelling.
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
    // The new content is built from p.dat, so the cut-off line in the working copy must not show
    // up in the result.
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
    // A directory under the working copy's name prevents a file from being created there. The
    // exclusive handle is closed by now, so this update gets past opening the file.
    std::filesystem::create_directory(file.GetNewPath());
    EXPECT_EQ(file.Update(Event("<id>2</id>")), PlaceHolderUpdate::NewNotCreated);

    EXPECT_EQ(TestFolder::Read(path), before);
    // Both failures came after the lock was taken, so it has to be released on these paths too.
    EXPECT_FALSE(std::filesystem::exists(folder.Path("$LockDir.dat")));
}

TEST(PlaceHolderFile, AnotherProcessHoldingTheFolderLockKeepsTheFileUnchanged)
{
    TestFolder folder;
    const std::string path = folder.Path("p.dat");
    const std::string before = "<id>1</id><slug></slug><description></description>\r\n";
    TestFolder::Write(path, before);

    FolderLockHolder holder(path);
    ASSERT_TRUE(holder.IsHeld());
    const std::string lockFile = holder.LockFile();

    CPlaceHolderFile file(path);
    EXPECT_EQ(file.Update(Event("<id>2</id>")), PlaceHolderUpdate::LockNotTaken);
    EXPECT_EQ(TestFolder::Read(path), before);
    // The lock file belongs to the other process; a failed attempt must not delete it.
    EXPECT_TRUE(std::filesystem::exists(lockFile));

    holder.Release();
    // The same object can simply try again once the lock is free.
    EXPECT_EQ(file.Update(Event("<id>2</id>")), PlaceHolderUpdate::Updated);
    EXPECT_EQ(TestFolder::Read(path), before + "<id>2</id><slug></slug><description></description>\r\n");
}

}  // namespace
