// The Email line: its records, the sender-program and Outlook routes, and its two editors. The
// mail-engine route through the program's SMTP sender is tested with the application.
#include "MessageCommandTestSupport.h"

#include "commands/CCommandEmail.h"
#include "commands/CCommandEmailDlg.h"
#include "core/records/TaggedRecord.h"

#include <filesystem>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

using LoggedEmail = LoggedMessageLine<CCommandEmail>;

// Files renamed into a folder, as inotify reports them; set up before the file can appear.
class RenameWatcher
{
public:
    // The watch is in place when the constructor returns, so the kernel queues later renames even
    // before WaitFor is called. If inotify gives no descriptor, m_fd stays negative and WaitFor
    // returns false at once.
    explicit RenameWatcher(const std::string& folder) : m_fd(::inotify_init1(IN_CLOEXEC))
    {
        if (m_fd >= 0)
            ::inotify_add_watch(m_fd, folder.c_str(), IN_MOVED_TO);
    }
    ~RenameWatcher()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // The destructor closes the descriptor, so a copy would close it a second time.
    RenameWatcher(const RenameWatcher&) = delete;
    RenameWatcher& operator=(const RenameWatcher&) = delete;

    // Blocks until a file of the name is renamed into the folder; false when no event comes at
    // all (a stub that never runs must not hold the test program forever).
    bool WaitFor(const std::string& name)
    {
        // The kernel packs events of varying length one after another into the buffer. The
        // alignment lets the first one be read in place through the cast.
        alignas(inotify_event) char buffer[4096];
        // The time limit starts again with each poll, so it bounds the wait between events and not
        // the whole call. Renames of other files in the folder therefore extend the wait.
        for (pollfd ready{m_fd, POLLIN, 0}; m_fd >= 0 && ::poll(&ready, 1, kGiveUpMs) > 0;)
        {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            // A failed read gives a negative count, which skips this loop and goes back to
            // polling.
            for (ssize_t at = 0; at < n;)
            {
                const auto* pEvent = reinterpret_cast<const inotify_event*>(buffer + at);
                // An event with len 0 carries no name. Otherwise the name ends with a zero byte
                // and may be padded with more, so it is compared as a C string and not by len.
                if (pEvent->len && name == pEvent->name)
                    return true;
                // The next event starts after the fixed header plus len bytes, where len already
                // includes the padding of the name.
                at += static_cast<ssize_t>(sizeof(inotify_event) + pEvent->len);
            }
        }
        return false;
    }

private:
    static constexpr int kGiveUpMs = 60000;
    int m_fd;
};

class EmailCommandTest : public MessageCommandFixture
{
protected:
    // Prepares a book whose lines hold an alias, its addresses and its folders, parted by
    // semicolons. NEWS has two of each, while EMPTY has no address, which the address list test
    // relies on.
    EmailCommandTest()
    {
        std::filesystem::create_directories(home + "Email");
        TestFolder::Write(home + "Email/Address.dat", "NEWS;a@x.test,b@x.test;Desk,Web\r\nEMPTY;;None\r\n");
        // New lines take their first texts from this shared state, so a test must begin with it
        // blank.
        CCommandEmail::LastConfirmed() = {};
    }
    // Cleared again at the end, so that texts confirmed here do not reach lines made by tests that
    // run later in the same program.
    ~EmailCommandTest() override { CCommandEmail::LastConfirmed() = {}; }

    // Puts a line at position 0 of the deck that takes its message from a file and names an alias.
    // The two flags are set as a pair because they select opposite kinds of line.
    LoggedEmail& AliasLine(const std::string& file, const std::string& alias, const std::string& folderName)
    {
        LoggedEmail& line = PutLine<CCommandEmail>(0);
        line.m_texts.strFile = file;
        line.m_texts.strAlias = alias;
        line.m_texts.strFolder = folderName;
        line.m_bAliasBased = 1;
        line.m_bStorageBased = 0;
        return line;
    }

    // The lines a stub program wrote, once its file has been renamed into the watched folder.
    static std::vector<std::string> WaitForLines(RenameWatcher& watcher, const std::string& output)
    {
        const std::string name = std::filesystem::path(output).filename().string();
        // The program may have finished before this call, and then there is no event worth waiting
        // for. The stub renames its output into place when complete, so a file that exists can be
        // read at once.
        if (!std::filesystem::exists(output))
        {
            EXPECT_TRUE(watcher.WaitFor(name)) << "the stub never wrote " << output;
        }
        std::vector<std::string> lines;
        // A file that never came is treated as empty text, so the caller's comparison fails with a
        // readable difference instead of a failed read.
        const std::string text = std::filesystem::exists(output) ? TestFolder::Read(output) : std::string();
        for (size_t at = 0; at < text.size();)
        {
            const size_t end = text.find('\n', at);
            // Without a closing line feed, end is npos and substr cuts the huge count down to the
            // rest of the text. "a\nb" gives "a" and "b", and "a\n" gives just "a" with no empty
            // line after it.
            lines.push_back(text.substr(at, end - at));
            at = end == std::string::npos ? text.size() : end + 1;
        }
        return lines;
    }
};

TEST(EmailHelpersTest, BracketedNamesAddressesAndWaveNames)
{
    // Square and curly brackets both count, the search goes on across a line break, and a name
    // made of blanks is dropped.
    EXPECT_EQ(FindBracketedNames("a [one.txt] b [ ] [two.mp3]\n{three}"),
              (std::vector<std::string>{"one.txt", "two.mp3", "three"}));
    EXPECT_EQ(FindBracketedNames("{only}"), (std::vector<std::string>{"only"}));
    const struct
    {
        // The ending is compared without regard to case and needs a name in front of it, which is
        // why ".wav" alone fails.
        const char* name;
        bool bWave;
    } waves[] = {{"spot.wav", true}, {"SPOT.WAV", true}, {".wav", false}, {"spot.wave", false}, {"x.mp3", false}};
    for (const auto& c : waves)
        EXPECT_EQ(IsWaveName(c.name), c.bWave) << c.name;

    TestFolder folder;
    const std::string book = folder.Path("Address.dat");
    // The book has a line without an alias, NEWS twice, the same alias in small letters, and HALF
    // with a single semicolon, so that each lookup below has a wrong line it could pick.
    TestFolder::Write(book, ";x@y;z\r\nNEWS;first@x;Desk\r\nNEWS;second@x;Desk\r\nnews;low@x;D\r\nHALF;h@x\r\n");
    std::string addresses;
    ASSERT_TRUE(FindAliasAddresses(book, "NEWS", addresses));
    EXPECT_EQ(addresses, "first@x") << "the first line of the alias";
    ASSERT_TRUE(FindAliasAddresses(book, "news", addresses));
    EXPECT_EQ(addresses, "low@x") << "aliases match with their case";
    // The result says that the book could be read, not that an address was found. The string still
    // holds "low@x" from the lookup before, so the empty value also shows that old content is
    // cleared.
    ASSERT_TRUE(FindAliasAddresses(book, "HALF", addresses));
    EXPECT_EQ(addresses, "") << "a line without a second ';' does not count";
    EXPECT_FALSE(FindAliasAddresses(folder.Path("none.dat"), "NEWS", addresses));
}

TEST_F(EmailCommandTest, OldRecordsKeepFileAliasAndFolderCutToTheirFields)
{
    // Set before any line is built, so that the To text seen after reading can have come from here
    // alone. The old record has no place for it.
    CCommandEmail::LastConfirmed().strTo = "last@x.test";
    const struct
    {
        std::string file, alias, folder;
        std::string readFile, readAlias, readFolder;
    } cases[] = {
        {std::string(25, 'f'), std::string(15, 'a'), std::string(9, 'd'), std::string(25, 'f'), std::string(15, 'a'),
         std::string(9, 'd')},
        {std::string(30, 'F'), std::string(20, 'A'), std::string(12, 'D'), std::string(25, 'F'), std::string(15, 'A'),
         std::string(9, 'D')},
    };
    // The first case fills the fields exactly. The second is longer by 5, 5 and 3 characters and
    // must come back cut from 30 to 25, from 20 to 15 and from 12 to 9.
    for (const auto& c : cases)
    {
        CCommandEmail line;
        line.m_texts.strFile = c.file;
        line.m_texts.strAlias = c.alias;
        line.m_texts.strFolder = c.folder;
        line.m_bAliasBased = 1;
        line.m_bStorageBased = 0;
        RecordBuffer buffer;
        int position = 0;
        ASSERT_EQ(line.WriteOldRecord(buffer, position), 1);
        // The record is three fixed fields with a closing zero byte each: 25 + 1 for the file, 15
        // + 1 for the alias and 9 + 1 for the folder, which makes 26 + 16 + 10 = 52.
        ASSERT_EQ(position, 52);
        // The closing zeros sit at the last byte of each field: 25, then 26 + 16 - 1 = 41, then 42
        // + 10 - 1 = 51. They must be there even when the text was cut.
        EXPECT_EQ(buffer[25], 0);
        EXPECT_EQ(buffer[41], 0);
        EXPECT_EQ(buffer[51], 0);

        CCommandEmail read;
        int at = 0;
        ASSERT_EQ(read.ReadOldRecord(buffer, at), 1);
        EXPECT_EQ(at, 52);
        EXPECT_EQ(read.m_texts.strFile, c.readFile);
        EXPECT_EQ(read.m_texts.strAlias, c.readAlias);
        EXPECT_EQ(read.m_texts.strFolder, c.readFolder);
        // The line was written as alias based, but the record holds no flags, so the kind cannot
        // survive the trip.
        EXPECT_EQ(read.m_bStorageBased, 1) << "the old layout reads back storage based";
        EXPECT_EQ(read.m_bAliasBased, 0);
        EXPECT_EQ(read.m_texts.strTo, "last@x.test") << "the other texts are a new line's";
    }
}

TEST_F(EmailCommandTest, TaggedRecordsRoundTripAndLinesWithoutFlagsTakeTheirKindFromTo)
{
    CCommandEmail line;
    // The braces fill the texts by position, so a field added or moved in the struct shifts these
    // values. The checks below expect the seventh to be strBcc and the ninth strText.
    line.m_texts = {"f.txt", "NEWS", "Desk", "", "me@x", "cc@x", "bcc@x", "Subj", "Body [a.txt]"};
    line.m_bAliasBased = 1;
    line.m_bStorageBased = 0;
    RecordBuffer buffer;
    int position = 0;
    line.WriteTaggedRecord(buffer, position);
    // Appends an item whose tag the line does not know, as a newer writer might.
    PutTaggedWord(buffer, position, 42, 7);
    int nLength = 2;
    // The length word at offset 2 counts the bytes after the four byte header, so it is rewritten
    // to cover the appended item. It uses its own offset variable because the call moves the one
    // it is given.
    WriteBufferWord(buffer, nLength, static_cast<unsigned>(position - 4));

    CCommandEmail copy;
    // Reading starts behind the header, at the first item, and is told the end of the record by
    // position.
    int at = 4;
    copy.ReadTaggedRecord(buffer, at, CCommandEmail::kType, position);
    EXPECT_EQ(copy.m_texts.strText, "Body [a.txt]");
    EXPECT_EQ(copy.m_texts.strBcc, "bcc@x");
    EXPECT_EQ(copy.m_bAliasBased, 1);
    EXPECT_EQ(copy.m_bStorageBased, 0);
    RecordBuffer again;
    int written = 0;
    copy.WriteTaggedRecord(again, written);
    // The buffers may be longer than what was written into them, so both are cut to the record's
    // length before they are compared as a whole.
    again.resize(static_cast<size_t>(written));
    buffer.resize(static_cast<size_t>(position));
    EXPECT_EQ(again, buffer) << "the unknown item is written back unchanged";

    // Records without the two flag items.
    for (const auto& [to, bAlias] : {std::pair<std::string, int>{"", 1}, {"desk@x", 0}})
    {
        RecordBuffer bare;
        // Leaves room for the header but does not fill it in, since type and end are passed to
        // ReadTaggedRecord as arguments.
        int end = 4;
        PutTaggedString(bare, end, CCommandEmail::kTagFile, "f.txt");
        PutTaggedString(bare, end, CCommandEmail::kTagTo, to);
        CCommandEmail read;
        int from = 4;
        read.ReadTaggedRecord(bare, from, CCommandEmail::kType, end);
        // With no flags stored, an empty To makes the line alias based (1 and 0), and a filled To
        // makes it storage based (0 and 1).
        EXPECT_EQ(read.m_bAliasBased, bAlias) << to;
        EXPECT_EQ(read.m_bStorageBased, 1 - bAlias) << to;
    }
}

TEST_F(EmailCommandTest, TheSenderProgramGetsACopyInTheHomeTempFolderAndFourArguments)
{
    route = kMailRouteProgram;
    const std::string program = home + "Pelvorn.exe";
    const std::string output = home + "pelvorn.args";
    TestFolder::Write(program, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + output +
                                   ".part'\nmv '" + output + ".part' '" + output + "'\n");
    ::chmod(program.c_str(), 0755);
    TestFolder::Write(folder.Path("list.txt"), "[a.wav]\r\n");
    LoggedEmail& line = AliasLine(folder.Path("list.txt"), "NEWS", "Desk");

    // Must exist before Process starts the program. Otherwise the rename could fall between the
    // check for the file and the start of the watch, and the wait would run to its limit.
    RenameWatcher watcher(home);
    EXPECT_EQ(line.Process(0), 1);
    EXPECT_EQ(playlist->m_nCurrentCommand, 1);
    const std::string copy = home + "Temp/list.txt";
    EXPECT_EQ(TestFolder::Read(copy), "[a.wav]\r\n");
    // The stub prints arguments as it receives them, so the quotes around the path are part of the
    // first one. To carries the alias itself and not the addresses that the book has for it.
    EXPECT_EQ(WaitForLines(watcher, output),
              (std::vector<std::string>{"File=\"" + copy + "\"", "To=NEWS", "Folder=Desk", "Root=" + home}));
    EXPECT_TRUE(line.LogHas("list.txt being sent to NEWS Desk."));
    EXPECT_TRUE(line.LogHas("Email handed to Pelvorn.exe for sending."));
    EXPECT_FALSE(line.LogHas("Email sent successfully.")) << "a started program has sent nothing yet";
}

TEST_F(EmailCommandTest, SenderProgramFailuresAreLoggedAndTheDeckGoesOn)
{
    route = kMailRouteProgram;
    LoggedEmail& missingFile = AliasLine(folder.Path("none.txt"), "NEWS", "Desk");
    // There is no program in the home folder either, yet the log names the message file, so that
    // file is tried first.
    missingFile.Process(0);
    EXPECT_TRUE(missingFile.LogHas("Error - Unable to open " + folder.Path("none.txt") + "."));
    EXPECT_EQ(playlist->m_nCurrentCommand, 1);

    TestFolder::Write(folder.Path("list.txt"), "text");
    LoggedEmail& noProgram = AliasLine(folder.Path("list.txt"), "NEWS", "Desk");
    // The run before moved the deck to 1, so it is set back to let the check below prove that this
    // failure moves it too.
    playlist->m_nCurrentCommand = 0;
    noProgram.Process(0);
    EXPECT_TRUE(noProgram.LogHas("Unable to spawn Pelvorn.exe."));
    EXPECT_EQ(playlist->m_nCurrentCommand, 1);
}

TEST_F(EmailCommandTest, TheOutlookRouteHandsTheFirstNameOfEachLineOrSaysItIsNotAvailable)
{
    route = kMailRouteOutlook;
    std::filesystem::create_directories(home + "Docs");
    TestFolder::Write(home + "Docs/a.txt", "a");
    TestFolder::Write(home + "Docs/b.txt", "b");
    // The first line names a.txt and b.txt, the second nothing, the third b.txt. Taking the first
    // name of each line gives a.txt and b.txt, while taking all names would give b.txt twice.
    TestFolder::Write(folder.Path("list.txt"),
                      "[" + home + "Docs/a.txt] [" + home + "Docs/b.txt]\r\nno name\r\n[" + home + "Docs/b.txt]\r\n");
    // No SendThroughOutlook has been set at this point, which is what the line reports as not
    // available.
    LoggedEmail& unavailable = AliasLine(folder.Path("list.txt"), "NEWS", "Desk");
    unavailable.Process(0);
    EXPECT_TRUE(unavailable.LogHas("Outlook e-mail is not available on this system."));
    EXPECT_EQ(playlist->m_nCurrentCommand, 1);

    std::string recipients, subject, body;
    std::vector<std::string> attachments;
    // Records what the line hands over. The captured locals are declared before the callback and
    // stay alive for the whole of Process.
    message.SendThroughOutlook = [&](const std::string& to, const std::string& s, const std::string& b,
                                     const std::vector<std::string>& files) {
        recipients = to;
        subject = s;
        body = b;
        attachments = files;
        return OutlookSend::Sent;
    };
    const std::string outlookSubject = "Deck mail";
    // A pointer is handed over and not a copy, so the string must outlive the call of Process
    // below.
    message.pOutlookSubject = &outlookSubject;
    LoggedEmail& line = AliasLine(folder.Path("list.txt"), "NEWS", "Desk");
    playlist->m_nCurrentCommand = 0;
    line.Process(0);
    // The alias is resolved through the book here, and its addresses arrive as one string with the
    // comma kept.
    EXPECT_EQ(recipients, "a@x.test,b@x.test");
    EXPECT_EQ(subject, "Deck mail");
    // The body is the whole file, with the bracketed names still in it.
    EXPECT_EQ(body, TestFolder::Read(folder.Path("list.txt")));
    EXPECT_EQ(attachments, (std::vector<std::string>{home + "Docs/a.txt", home + "Docs/b.txt"}));
    EXPECT_TRUE(line.LogHas("Email sent successfully."));
}

TEST_F(EmailCommandTest, NamesThatAreNoFilesAndFilesOutsideTheStationAreLoggedApart)
{
    std::vector<std::string> sent;
    message.SendMailMessage = [&sent](const std::string&, const std::string&, const std::string&, const std::string&,
                                      const std::string&, const std::vector<std::string>& files) {
        sent = files;
        return true;
    };
    TestFolder::Write(home + "in.txt", "in");
    TestFolder::Write(folder.Path("outside.txt"), "out");
    // One name for each outcome: URGENT is no file at all, in.txt lies under the home folder and
    // is sent, and outside.txt exists but lies elsewhere. The line still sends its mail with what
    // is left.
    TestFolder::Write(folder.Path("list.txt"),
                      "[URGENT] [" + home + "in.txt] [" + folder.Path("outside.txt") + "]\r\n");
    LoggedEmail& line = AliasLine(folder.Path("list.txt"), "NEWS", "Desk");
    line.Process(0);
    EXPECT_EQ(sent, std::vector<std::string>{home + "in.txt"});
    EXPECT_TRUE(line.LogHas("Attachment URGENT was not found and was not sent."));
    // A name that is no file must get the first message alone, or the log would blame the folder
    // for a simple word in brackets.
    EXPECT_FALSE(line.LogHas("Attachment URGENT lies outside"));
    EXPECT_TRUE(line.LogHas("Attachment " + folder.Path("outside.txt") +
                            " lies outside the station's folders and was not sent."));
}

TEST_F(EmailCommandTest, AMissingAddressBookOrMessageFileSendsNothing)
{
    // Both senders count into the same variable and report success, so a message that slips
    // through on either route shows up in the final check.
    int nSends = 0;
    message.SendMailMessage = [&nSends](const std::string&, const std::string&, const std::string&, const std::string&,
                                        const std::string&, const std::vector<std::string>&) { return ++nSends > 0; };
    message.SendThroughOutlook = [&nSends](const std::string&, const std::string&, const std::string&,
                                           const std::vector<std::string>&) {
        ++nSends;
        return OutlookSend::Sent;
    };
    TestFolder::Write(folder.Path("list.txt"), "text");
    // Kept as text because the rounds below remove the book, and the last case needs it back to
    // get as far as the missing message file.
    const std::string book = TestFolder::Read(home + "Email/Address.dat");
    const struct
    {
        int32_t nRoute;
        bool bBook;
        std::string file;
        std::string logged;
    } cases[] = {
        {kMailRouteEngine, false, folder.Path("list.txt"), "Unable to open Email Alias file."},
        {kMailRouteOutlook, false, folder.Path("list.txt"), "Unable to open Email Alias file."},
        {kMailRouteEngine, true, folder.Path("none.txt"), "Error - Unable to open " + folder.Path("none.txt") + "."},
    };
    for (const auto& c : cases)
    {
        route = c.nRoute;
        // Removing a file that is already gone is no error here, so the rounds can follow one
        // another in any order.
        std::filesystem::remove(home + "Email/Address.dat");
        if (c.bBook)
            TestFolder::Write(home + "Email/Address.dat", book);
        LoggedEmail& line = AliasLine(c.file, "NEWS", "Desk");
        playlist->m_nCurrentCommand = 0;
        line.Process(0);
        EXPECT_TRUE(line.LogHas(c.logged)) << c.logged;
        EXPECT_EQ(playlist->m_nCurrentCommand, 1) << "the deck goes on";
    }
    EXPECT_EQ(nSends, 0);
}

TEST_F(EmailCommandTest, TheAddressListKeepsTheTwentyNewestTypedAddresses)
{
    CEmailAddressList list(&ini);
    // The book's NEWS line gives one entry with its comma kept, not one entry per address.
    list.ImportOnce(home + "Email/Address.dat");
    EXPECT_EQ(ini.GetString("Email Addresses", "Comment 1", "", false), CEmailAddressList::kComment);
    EXPECT_EQ(list.Load(), (std::vector<std::string>{"a@x.test,b@x.test"})) << "a line with an empty list adds none";
    // Only once: a book changed later is not read again.
    TestFolder::Write(home + "Email/Address.dat", "OTHER;o@x;D\r\n");
    list.ImportOnce(home + "Email/Address.dat");
    EXPECT_EQ(list.Load(), (std::vector<std::string>{"a@x.test,b@x.test"}));

    // With the imported entry this makes 22 addresses for 20 places. New ones go to the front, so
    // typed21 leads, typed2 is last, and typed1 and the imported entry drop out.
    for (int n = 1; n <= 21; ++n)
    {
        CCommandEmailDlg dialog(message, &ini, home);
        dialog.OnInitDialog();
        dialog.m_texts.strTo = "typed" + std::to_string(n) + "@x";
        // An index of -1 marks the To text as typed and not picked from the list.
        dialog.m_nToIndex = -1;
        EXPECT_TRUE(dialog.OnOK());
    }
    const std::vector<std::string> kept = list.Load();
    ASSERT_EQ(kept.size(), 20u);
    EXPECT_EQ(kept.front(), "typed21@x");
    EXPECT_EQ(kept.back(), "typed2@x");
    EXPECT_EQ(ini.GetString("Email Addresses", "Address 21", "x", false), "");

    // A chosen entry and an empty To leave the list as it is.
    for (const auto& [to, nIndex] : {std::pair<std::string, int>{"typed5@x", 16}, {"", -1}})
    {
        CCommandEmailDlg dialog(message, &ini, home);
        // Entry n of the list is typed(21 - n), so typed5 stands at index 16. Picking it must not
        // move it to the front, and an empty To must not add a blank entry.
        dialog.m_texts.strTo = to;
        dialog.m_nToIndex = nIndex;
        dialog.OnOK();
        EXPECT_EQ(list.Load(), kept) << to;
    }
}

TEST_F(EmailCommandTest, TheDialogEditorCopiesBackOnOkOnlyAndCopiesFromTheAliasBasedFields)
{
    bool useNewFormat = true;
    // The services keep a pointer to the local flag, so it has to stay alive for both Edit calls
    // below.
    services.pUseNewPlaylistFileFormat = &useNewFormat;
    TestFolder::Write(folder.Path("story.txt"), "Story text");
    LoggedEmail& line = AliasLine(folder.Path("story.txt"), "NEWS", "Desk");
    // Takes the place of the user: the callback works on the open dialog and its result stands for
    // the button, false for Cancel and true for OK.
    editor = [](CCommandDlg& dialog) {
        auto& email = static_cast<CCommandEmailDlg&>(dialog);
        email.OnCopyFromAliasBased();
        email.m_bStorageBased = true;
        email.m_texts.strSubject = "Copied";
        return false;
    };
    EXPECT_EQ(line.Edit(nullptr), 0);
    EXPECT_EQ(line.m_texts.strSubject, "");
    EXPECT_EQ(line.m_bAliasBased, 1) << "Cancel changes nothing";
    // The texts offered to new lines must not change on Cancel either.
    EXPECT_EQ(CCommandEmail::LastConfirmed().strAlias, "");

    editor = [](CCommandDlg& dialog) {
        auto& email = static_cast<CCommandEmailDlg&>(dialog);
        // The address is typed before the copy, which shows that the alias's addresses are added
        // behind it after a comma and do not replace it.
        email.m_texts.strTo = "desk@x";
        email.OnCopyFromAliasBased();
        email.m_bStorageBased = true;
        email.m_texts.strSubject = "Copied";
        return true;
    };
    EXPECT_EQ(line.Edit(nullptr), 1);
    EXPECT_EQ(line.m_texts.strTo, "desk@x,a@x.test,b@x.test");
    // The copy also takes the content of the alias based file into the message text.
    EXPECT_EQ(line.m_texts.strText, "Story text");
    EXPECT_EQ(line.m_bStorageBased, 1);
    EXPECT_EQ(line.m_bAliasBased, 0);
    EXPECT_EQ(CCommandEmail::LastConfirmed().strSubject, "Copied");
    // Built after OK, so its constructor picks up the texts that were just confirmed.
    CCommandEmail fresh;
    EXPECT_EQ(fresh.m_texts.strTo, "desk@x,a@x.test,b@x.test") << "a new line starts with the confirmed texts";
}

TEST_F(EmailCommandTest, TheChooserEditorKeepsAliasAndFolderUnlessPickedAndCancelChangesNothing)
{
    // The file does not exist. The chooser needs just the path, split into a folder with its
    // closing slash and a name.
    LoggedEmail& line = AliasLine("/old/list.txt", "NEWS", "Desk");
    COMMAND_FILE_CHOICE shown;
    bool bOk = true;
    std::function<void(COMMAND_FILE_CHOICE&)> inChooser;
    message.ChooseFile = [&](COMMAND_FILE_CHOICE& choice) {
        // Copied before the picks below change the choice, so the checks see what the line passed
        // in.
        shown = choice;
        if (inChooser)
            inChooser(choice);
        // The new file is filled in even when the answer is Cancel, so the line itself has to
        // discard it then.
        choice.strFolder = "/new/";
        choice.strName = "files.txt";
        return bOk;
    };
    EXPECT_EQ(line.Edit(nullptr), 1);
    EXPECT_EQ(shown.strFolder, "/old/");
    EXPECT_EQ(shown.strName, "list.txt");
    EXPECT_EQ(shown.infoLines[0], "Alias: NEWS");
    EXPECT_EQ(shown.infoLines[1], "Folder: Desk");
    // This is the width of the file field in the old record, where a longer text would be cut.
    EXPECT_EQ(shown.nMaxNameLength, 25);
    EXPECT_EQ(line.m_texts.strFile, "/new/files.txt");
    EXPECT_EQ(line.m_texts.strAlias, "NEWS");
    EXPECT_EQ(line.m_texts.strFolder, "Desk");

    // "Select &Alias": the alias picker, then the folder picker of that alias.
    message.ChooseEmailAlias = [](const std::string&, std::string& alias) {
        alias = "SPORT";
        return true;
    };
    message.ChooseEmailFolder = [this](const std::string& book, const std::string& alias, std::string& chosen) {
        EXPECT_EQ(book, home + "Email/Address.dat");
        // Building the folder from the alias shows that the picker got the newly chosen SPORT and
        // not the line's NEWS.
        chosen = alias + "Field";
        return true;
    };
    inChooser = [](COMMAND_FILE_CHOICE& choice) {
        // A mismatch leaves this callback and not the test. The button is then not pressed, and
        // the alias checks after Edit fail as well.
        ASSERT_EQ(choice.buttons[0].strCaption, "Select &Alias");
        choice.buttons[0].OnPress(choice);
    };
    EXPECT_EQ(line.Edit(nullptr), 1);
    EXPECT_EQ(line.m_texts.strAlias, "SPORT");
    EXPECT_EQ(line.m_texts.strFolder, "SPORTField");
    EXPECT_EQ(CCommandEmail::LastConfirmed().strFolder, "SPORTField");

    // The callbacks refer to this variable, so the chooser set up above answers Cancel from here
    // on.
    bOk = false;
    EXPECT_EQ(line.Edit(nullptr), 0);
    EXPECT_EQ(line.m_texts.strFile, "/new/files.txt");
    EXPECT_EQ(line.m_texts.strAlias, "SPORT");
}

} // namespace
