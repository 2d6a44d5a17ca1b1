#include "VideoTestSupport.h"

#include "video/CCommandPlayVideoFileDlg.h"

namespace
{

class PlayVideoEditorTest : public VideoFixture
{
protected:
    PlayVideoEditorTest()
    {
        AddVideo("/video/clip.avi", 60000);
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
    std::function<void(CCommandPlayVideoFileDlg&)> change;
};

TEST_F(PlayVideoEditorTest, ASegmentLineHidesTheRequestAndStoresTheChosenRange)
{
    CCommandPlayVideoFile& line = PutVideo(0, "/video/clip.avi", kTypePlayVideoSegment);
    line.m_nAction = CCommandPlayVideoFile::kActionCopy;
    line.m_nExpires = 2;
    line.m_nSegment = -1;
    change = [](CCommandPlayVideoFileDlg& editor) {
        editor.m_nComboIndex = 0;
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
    struct CASE
    {
        const char* pszName;
        bool bFromBeginning, bFromEnd, bEndAt, bFixed;
        int64_t startEdit, fromEndEdit, endEdit, lengthEdit;
        int64_t start, end;
        const char* pszLength;
    };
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
        editor.UpdateSegmentControls();
        EXPECT_EQ(editor.m_n64Start, c.start);
        EXPECT_EQ(editor.m_n64End, c.end);
        EXPECT_EQ(editor.m_strSegmentLength, c.pszLength);
    }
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
    EXPECT_EQ(shown, std::vector<std::string>{"ERROR: The SKU can't be more than 30 characters long"});
}

} // namespace
