/*
 * Tests the editing of a play-video line at three levels: the line's own Edit, the range
 * arithmetic of its dialog object, and the Qt window built over that dialog. Hooks on the
 * services, the video object and the dialog replace the windows and questions an operator would
 * answer. Edit passes the line's values to the dialog or chooser and stores the result when it is
 * confirmed, except that the chooser's buttons change the line at once. Range positions are in
 * milliseconds. OnInitDialog has to run before the range is recalculated or the window is made.
 */
#include "VideoTestSupport.h"

#include "automation/commands/CPlaylistCommandSecondaryEventsDlg.h"
#include "ui/controls/CTimeEdit.h"
#include "ui/controls/ControlId.h"
#include "ui/CUiHooks.h"
#include "video/CCommandPlayVideoFileDlg.h"
#include "video/ui/CSegmentDlg.h"
#include "video/ui/VideoEditorWindows.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace
{

class PlayVideoEditorTest : public VideoFixture
{
protected:
    PlayVideoEditorTest()
    {
        AddVideo("/video/clip.avi", 60000);
        // Takes the place of running the window: it notes what would be shown before the change
        // hook alters the dialog, then confirms with OnOK. The static_cast relies on the dialog
        // being the video file editor; the chooser test opens another kind and therefore installs
        // its own hook.
        services.RunEditor = [this](CCommandDlg& dialog) {
            auto& editor = static_cast<CCommandPlayVideoFileDlg&>(dialog);
            shown = {editor.m_bHideCommand, editor.NotBeforeShown(), editor.ExpiryShown()};
            if (change)
                change(editor);
            return editor.OnOK();
        };
    }

    // What the editor window would show: command list hidden, not-before and expiry shown.
    std::array<bool, 3> shown{};
    // May be left empty, in which case the editor is confirmed with the line's values as they are.
    std::function<void(CCommandPlayVideoFileDlg&)> change;
};

TEST_F(PlayVideoEditorTest, ASegmentLineHidesTheRequestAndStoresTheChosenRange)
{
    CCommandPlayVideoFile& line = PutVideo(0, "/video/clip.avi", kTypePlayVideoSegment);
    // The action and expiry start out different from the values expected later, so the checks
    // prove that editing a segment line resets them.
    line.m_nAction = CCommandPlayVideoFile::kActionCopy;
    line.m_nExpires = 2;
    // A segment of -1 means a custom range instead of one stored in the file.
    line.m_nSegment = -1;
    change = [](CCommandPlayVideoFileDlg& editor) {
        editor.m_nComboIndex = 0;
        // The start is counted back from the end: 60000 - 10000 = 50000. A fixed length of 20000
        // would then reach 70000, so the end is cut to 60000.
        editor.m_n64FromEndEdit = 10000;
        editor.SetStartFromEnd(true);
        editor.m_n64LengthEdit = 20000;
        editor.SetFixedLength(true);
    };
    ASSERT_EQ(line.Edit(nullptr), 1);
    EXPECT_EQ(shown, (std::array<bool, 3>{true, false, false}));
    EXPECT_EQ(line.m_nAction, CCommandPlayVideoFile::kActionPlay);
    EXPECT_EQ(line.m_nExpires, 0);
    EXPECT_EQ(line.m_nSegment, -1);
    EXPECT_TRUE(line.m_bStartFromEnd);
    EXPECT_FALSE(line.m_bStartFromBeginning);
    EXPECT_EQ(line.m_n64CustomStart, 50000);
    EXPECT_EQ(line.m_n64CustomEnd, 60000) << "not past the file's end";

    // The confirmed values become the next new line's.
    CPlaylistCommand& next = Put(1, kTypePlayVideoSegment);
    const auto& fresh = static_cast<CCommandPlayVideoFile&>(next);
    EXPECT_EQ(fresh.m_n64CustomStart, 50000);
    EXPECT_EQ(fresh.m_n64CustomEnd, 60000);
    EXPECT_TRUE(fresh.m_bFixedLength);
}

TEST_F(PlayVideoEditorTest, CustomRangesStayInsideTheFile)
{
    // The four flags and four edit values are set on the dialog; start, end and the length text
    // are what it must work out from them.
    struct CASE
    {
        const char* pszName;
        bool bFromBeginning, bFromEnd, bEndAt, bFixed;
        int64_t startEdit, fromEndEdit, endEdit, lengthEdit;
        int64_t start, end;
        const char* pszLength;
    };
    // An end of 10000 before a start of 30000 is raised to the start, giving length 0. A start of
    // 90000 is cut to the file's 60000. With no flag set the range is the whole file, and its
    // 60000 ms are shown as "1:00", while 10000 ms are shown as "10".
    const CASE cases[] = {
        {"from the end, fixed length", false, true, false, true, 0, 10000, 0, 20000, 50000, 60000, "10"},
        {"end before start", true, false, true, false, 30000, 0, 10000, 0, 30000, 30000, "0"},
        {"start past the end", true, false, false, false, 90000, 0, 0, 0, 60000, 60000, "0"},
        {"whole file", false, false, false, false, 0, 0, 0, 0, 0, 60000, "1:00"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        CCommandPlayVideoFileDlg editor;
        editor.GetHeader = [this](const std::string& path, int64_t) { return video.GetHeader(path); };
        editor.m_strFileName = "/video/clip.avi";
        editor.m_nSegment = -1;
        editor.OnInitDialog();
        EXPECT_TRUE(editor.m_bCustomChosen);
        editor.m_bStartFromBeginning = c.bFromBeginning;
        editor.m_bStartFromEnd = c.bFromEnd;
        editor.m_bEndAtOffset = c.bEndAt;
        editor.m_bFixedLength = c.bFixed;
        editor.m_n64StartEdit = c.startEdit;
        editor.m_n64FromEndEdit = c.fromEndEdit;
        editor.m_n64EndEdit = c.endEdit;
        editor.m_n64LengthEdit = c.lengthEdit;
        // The flags and edits are written straight to the members, so the range has to be
        // recalculated by an explicit call.
        editor.UpdateSegmentControls();
        EXPECT_EQ(editor.m_n64Start, c.start);
        EXPECT_EQ(editor.m_n64End, c.end);
        EXPECT_EQ(editor.m_strSegmentLength, c.pszLength);
    }
}

TEST_F(PlayVideoEditorTest, ThePlayVideoChooserStartsAtTheLinesFileAndItsButtonsEditTheLine)
{
    settings.strDefaultAudioFolder = "/media/";
    struct CASE
    {
        const char* pszFile;
        const char* pszFolder;
        const char* pszName;
    };
    // An empty name opens the default folder with a wildcard, a full path is split at its last
    // slash, and a bare name is looked for in the default folder.
    const CASE cases[] = {
        {"", "/media/", "*.avi"},
        {"/video/clip.avi", "/video/", "clip.avi"},
        {"clip.avi", "/media/", "clip.avi"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.pszFile);
        CCommandPlayVideoFile& line = PutVideo(0, c.pszFile);
        VIDEO_FILE_CHOICE seen;
        video.ChooseVideoFile = [&seen](VIDEO_FILE_CHOICE& choice) {
            seen = choice;
            // False stands for Cancel, which makes Edit return 0.
            return false;
        };
        EXPECT_EQ(line.Edit(nullptr), 0);
        EXPECT_EQ(seen.strPrompt, "Please select the filename:");
        EXPECT_EQ(seen.strSettingsName, "PlayVideoFileFilenameOnlyDlg");
        EXPECT_EQ(seen.strExtensions, "avi|mpg|mov|mxf|mp4");
        EXPECT_EQ(seen.strFolder, c.pszFolder);
        EXPECT_EQ(seen.strName, c.pszName);
        ASSERT_EQ(seen.buttons.size(), 2u);
        EXPECT_EQ(seen.buttons[0].first, "Display Data");
        EXPECT_EQ(seen.buttons[1].first, "Secondary Events");
    }

    // The buttons act while the chooser is open; what they change stays even after Cancel.
    CCommandPlayVideoFile& line = PutVideo(0, "/video/clip.avi");
    line.m_nAction = CCommandPlayVideoFile::kActionCopy;
    // The hooks hold sku and bOk by reference, so changing the two variables later makes the same
    // hooks serve the confirmed run as well.
    std::string sku = "SKU-42";
    services.RunEditor = [&sku](CCommandDlg& dialog) {
        // A dynamic_cast to a reference throws for the wrong type, so the test fails if the button
        // opens some other dialog.
        auto& data = dynamic_cast<CCommandPlayVideoFileDataDlg&>(dialog);
        data.m_strDisplay = sku;
        return data.OnOK();
    };
    services.RunSecondaryEventsDialog = [](CPlaylistCommandSecondaryEventsDlg& dialog) {
        dialog.m_nEventCommand[0] = 7;
        return true;
    };
    bool bOk = false;
    video.ChooseVideoFile = [&bOk](VIDEO_FILE_CHOICE& choice) {
        for (auto& button : choice.buttons)
            button.second();
        // The folder comes without a closing slash; on OK the two parts are joined as
        // "/news/story.mpg", and on Cancel both are ignored.
        choice.strFolder = "/news";
        choice.strName = "story.mpg";
        return bOk;
    };
    EXPECT_EQ(line.Edit(nullptr), 0);
    EXPECT_EQ(line.m_strDisplayData, "SKU-42");
    EXPECT_EQ(line.m_nEventCommand[0], 7);
    EXPECT_EQ(line.m_strFileName, "/video/clip.avi");
    EXPECT_EQ(line.m_nAction, CCommandPlayVideoFile::kActionCopy);

    // A refused display text leaves the line's.
    sku = std::string(31, 'X');
    // One character over the limit of 30, so the data dialog refuses it while the chooser itself
    // is still confirmed.
    bOk = true;
    ASSERT_EQ(line.Edit(nullptr), 1);
    EXPECT_EQ(line.m_strDisplayData, "SKU-42");
    EXPECT_EQ(line.m_strFileName, "/news/story.mpg");
    // Confirming a file turns the line into a plain play: the copy action is replaced, the
    // not-before time becomes midnight on 1 January 2000 and the segment 0.
    EXPECT_EQ(line.m_nAction, CCommandPlayVideoFile::kActionPlay);
    EXPECT_EQ(line.m_NotBefore.GetTime(), CTime(2000, 1, 1, 0, 0, 0).GetTime());
    EXPECT_EQ(line.m_nSegment, 0);
}

// Searches all descendants of the window for the first one of type T with this id, and returns
// null if there is none. Shown accepts a null, but the tests that use the result directly need
// both the id and the type to be right.
template <typename T>
T* Control(QWidget& window, int nId)
{
    for (T* pControl : window.findChildren<T*>())
        if (GetControlId(pControl) == nId)
            return pControl;
    return nullptr;
}

// The "Play Video File" window over a dialog of the test's own.
class PlayVideoWindowTest : public ::testing::Test
{
protected:
    PlayVideoWindowTest()
    {
        auto pClip = std::make_shared<CAudioFileHeader>();
        pClip->LengthInMS = 60000;
        pClip->FrameRateX1000 = 29970;
        AUDIO_SEGMENT& intro = pClip->Segments[2];
        intro.SegmentName = "Intro";
        intro.SegmentStartInMS = 1000;
        intro.SegmentEndInMS = 5000;
        // The frames agree with the times at 29.97 frames a second: 1000 ms is about frame 30 and
        // 5000 ms about frame 150.
        intro.SegmentFirstFrame = 30;
        intro.SegmentLastFrame = 150;
        // This segment has a name but no times, which is the case the window asks about before
        // accepting it.
        pClip->Segments[3].SegmentName = "Unfinished";
        headers["/video/clip.avi"] = pClip;
        auto pOther = std::make_shared<CAudioFileHeader>();
        pOther->LengthInMS = 30000;
        headers["/video/other.avi"] = pOther;
        dialog.GetHeader = [this](const std::string& path, int64_t maxAgeMs) -> std::shared_ptr<CAudioFileHeader> {
            // A maximum age of 0 asks for a header that doesn't come from a cache; only such
            // requests are recorded.
            if (maxAgeMs == 0)
                fresh.push_back(path);
            const auto found = headers.find(path);
            return found == headers.end() ? nullptr : found->second;
        };
        dialog.AskOkCancel = [this](const std::string& text, const std::string& caption) {
            // Keeps the first line of the question. Without a newline, find returns npos and
            // substr keeps the whole text.
            questions.push_back(caption + ": " + text.substr(0, text.find('\n')));
            return bAnswerOk;
        };
        dialog.EditEvents = [this] { ++nEventEdits; };
        dialog.m_strFileName = "/video/clip.avi";
    }
    // Can be called again after the dialog's fields have changed, since each call initialises the
    // dialog and builds another window. The window works on the fixture's dialog and must not
    // outlive it.
    std::unique_ptr<QDialog> Open()
    {
        dialog.OnInitDialog();
        auto pWindow = MakeVideoEditorWindow(dialog, CUiHooks{}, nullptr);
        EXPECT_NE(pWindow, nullptr);
        return pWindow;
    }
    static constexpr int kMsFormat = 12; // hours to thousandths, as the window shows them
    // Uses isHidden because isVisible is false for every child of a window that hasn't been shown,
    // and most of these tests never show theirs.
    static bool Shown(QWidget* pControl) { return pControl && !pControl->isHidden() && pControl->isEnabled(); }
    // The text must match exactly, including the '&' of the shortcut. A missing button is recorded
    // as a failure, but the test goes on.
    static void Press(QDialog& window, const QString& text)
    {
        for (QPushButton* pButton : window.findChildren<QPushButton*>())
            if (pButton->text() == text)
                return pButton->click();
        ADD_FAILURE() << "no button " << text.toStdString();
    }

    CCommandPlayVideoFileDlg dialog;
    std::map<std::string, std::shared_ptr<CAudioFileHeader>> headers;
    std::vector<std::string> fresh;
    std::vector<std::string> questions;
    // Answers the question with Cancel until a test sets it to true.
    bool bAnswerOk = false;
    int nEventEdits = 0;
};

TEST_F(PlayVideoWindowTest, FileControlsFollowTheActionTheLineWasSavedWith)
{
    // Saved as Queue Buffer: the file, not-before and expiry controls are gone.
    dialog.m_nAction = CCommandPlayVideoFile::kActionBuffer;
    auto pWindow = Open();
    for (int nId : {4290, 1665, 1388, 2567})
        EXPECT_FALSE(Shown(Control<QWidget>(*pWindow, nId))) << nId;

    // A Queue Copy line keeps them when Queue Buffer is chosen in the list.
    dialog.m_nAction = CCommandPlayVideoFile::kActionCopy;
    pWindow = Open();
    // The action constant doubles as the list index, so the order of the list has to follow the
    // constants.
    Control<QComboBox>(*pWindow, 1929)->setCurrentIndex(CCommandPlayVideoFile::kActionBuffer);
    for (int nId : {4290, 1665, 1388, 2567})
        EXPECT_TRUE(Shown(Control<QWidget>(*pWindow, nId))) << nId;

    // "&Events" edits the line's secondary events.
    Press(*pWindow, "&Events");
    EXPECT_EQ(nEventEdits, 1);
}

TEST_F(PlayVideoWindowTest, RangeBoxesExcludeEachOtherAndBrowseTakesTheNewFilesLength)
{
    dialog.m_nSegment = -1;
    auto pWindow = Open();
    auto* pFromBeginning = Control<QCheckBox>(*pWindow, 1389);
    auto* pFromEnd = Control<QCheckBox>(*pWindow, 1390);
    auto* pEndAt = Control<QCheckBox>(*pWindow, 1391);
    auto* pFixed = Control<QCheckBox>(*pWindow, 3805);
    EXPECT_FALSE(Control<QPushButton>(*pWindow, 3957)->isEnabled()) << "no picker for a custom range";
    // click() emits the clicked signal as a user's click would, which setChecked doesn't. In each
    // pair the box clicked last wins and clears the other.
    pFromEnd->click();
    pFromBeginning->click();
    EXPECT_TRUE(pFromBeginning->isChecked());
    EXPECT_FALSE(pFromEnd->isChecked());
    pFixed->click();
    pEndAt->click();
    EXPECT_TRUE(pEndAt->isChecked());
    EXPECT_FALSE(pFixed->isChecked());

    // A start typed past the end is pulled back when the edit loses focus.
    auto* pStart = Control<CTimeEdit>(*pWindow, 2671);
    pStart->SetTimeMs(90000, kMsFormat);
    // No focus changes hands in this test, so the signal is emitted by hand to trigger the
    // correction.
    emit pStart->editingFinished();
    EXPECT_EQ(pStart->GetTimeMs(), 60000);

    std::string started;
    // The path works both ways: it comes in as the current file, where browsing starts, and goes
    // out as the chosen one.
    dialog.ChooseFile = [&started](std::string& path) {
        started = path;
        path = "/video/other.avi";
        return true;
    };
    Press(*pWindow, "&Browse");
    EXPECT_EQ(started, "/video/clip.avi");
    EXPECT_EQ(Control<QLineEdit>(*pWindow, 4290)->text(), "/video/other.avi");
    EXPECT_EQ(Control<CTimeEdit>(*pWindow, 1318)->GetTimeMs(), 30000) << "the end follows the new file";
}

TEST_F(PlayVideoWindowTest, TheSegmentPickerSetsTheSegmentAndAnUnsetSegmentIsQuestioned)
{
    dialog.m_nSegment = 0;
    auto pWindow = Open();
    // Has to be queued before the button is pressed, because the modal picker blocks Press in an
    // event loop of its own. The timer fires inside that loop, picks row 2 and closes the picker.
    QTimer::singleShot(0, [] {
        if (auto* pPicker = qobject_cast<CSegmentDlg*>(QApplication::activeModalWidget()))
        {
            pPicker->OnClickRow(2);
            pPicker->OnOK();
        }
    });
    // Forgets the reads made while the window was opened, so only those caused by the button are
    // counted.
    fresh.clear();
    Press(*pWindow, "&Segment");
    EXPECT_EQ(fresh, (std::vector<std::string>{"/video/clip.avi", "/video/clip.avi"}))
        << "read afresh for the picker and after it";
    EXPECT_EQ(Control<QLineEdit>(*pWindow, 3958)->text(), "2");
    EXPECT_EQ(Control<CTimeEdit>(*pWindow, 2671)->GetTimeMs(), 1000);
    EXPECT_EQ(Control<CTimeEdit>(*pWindow, 1318)->GetTimeMs(), 5000);

    // A segment that is not set up asks; Cancel keeps the window open.
    Control<QLineEdit>(*pWindow, 3958)->setText("3");
    // Without this the window would never be visible, and the check after the refused OK would
    // fail for the wrong reason.
    pWindow->show();
    Press(*pWindow, "OK");
    EXPECT_EQ(questions, std::vector<std::string>{"Error: This segment doesn't appear to be set up yet."});
    EXPECT_TRUE(pWindow->isVisible());
    bAnswerOk = true;
    Press(*pWindow, "OK");
    EXPECT_EQ(pWindow->result(), QDialog::Accepted);
    // The question is only a warning: once it is answered with OK, the segment without times is
    // stored all the same.
    EXPECT_EQ(dialog.m_nSegment, 3);
}

TEST(PlayVideoDataEditor, ADisplayTextOverThirtyCharactersIsRefused)
{
    CCommandPlayVideoFileDataDlg dialog;
    std::vector<std::string> shown;
    dialog.MessageBox = [&shown](const std::string& text, const std::string& caption) {
        shown.push_back(caption + ": " + text);
    };
    dialog.m_strDisplay = std::string(30, 'S');
    EXPECT_TRUE(dialog.OnOK());
    dialog.m_strDisplay = std::string(31, 'S');
    EXPECT_FALSE(dialog.OnOK());
    // Two calls leave a single message, so a text of exactly 30 characters passes silently.
    EXPECT_EQ(shown, std::vector<std::string>{"ERROR: The SKU can't be more than 30 characters long"});
}

} // namespace
