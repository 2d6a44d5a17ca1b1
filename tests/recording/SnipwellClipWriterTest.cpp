/*
 * Runs the clip writer on hand-made master files and checks what it reports and what it leaves on
 * disk when a clip can't be saved. Master builds the file image, RunWriter runs one writer to its
 * end on the calling thread, and the tests compare the result's message, trace and status texts.
 * The last test takes one such failure through the whole window, from the clip button to the
 * message box.
 */
#include "SnipwellFixture.h"

#include "recording/CSnipwellClipWriter.h"

#include <filesystem>
#include <fmt/printf.h>

namespace
{
constexpr uint32_t kRate = 8000;

// A master as the recorder leaves it while recording: 46-byte header declaring nDeclared data
// bytes, followed by the frames actually written.
std::string Master(uint32_t nDeclared, int64_t nFrames)
{
    // The RIFF size leaves out its own 8 bytes, so it is the data size plus 46 - 8 = 38. nDeclared
    // and nFrames are separate so that a header can promise more data than the file holds.
    std::string bytes = "RIFF" + Le32(nDeclared + 38) + "WAVE" + "fmt " + Le32(18) + PcmFormatBody(1, kRate, 16) +
                        Le16(0) + "data" + Le32(nDeclared);
    return bytes + SnipwellRig::RampBytes(0, nFrames);
}

SNIPWELL_CLIP_RESULT RunWriter(const std::string& master, const std::string& clip)
{
    CSnipwellClock clock;
    // A one-second clip pressed three seconds into the recording, after the master has settled.
    const SNIPWELL_CLIP_REQUEST request{clip, master, 1000, 3000, 0, 1};
    clock.Set(request.nClipPressMs + CSnipwellClipWriter::kSettleMs + 1);
    CSnipwellClipWriter writer(request, clock);
    // A default stop_token has no stop source, so a stop is never requested and bCalledOff has to
    // stay false.
    return writer.Run(std::stop_token{});
}
} // namespace

TEST(SnipwellClipWriter, EachFailureSaysWhatWentWrongWithWhichFile)
{
    struct Case
    {
        const char* name;
        std::string master;  // bytes of the master; empty: no master at all
        const char* clipName; // under the test folder
        bool bClipNamed;      // the message names the clip rather than the master
        const char* message;
        const char* what;
    };
    // Four seconds of 16-bit mono: 64000 bytes declared and 32000 frames written, so the clip's
    // span from 2 s to 3 s lies inside the data.
    const std::string goodMaster = Master(kRate * 2 * 4, kRate * 4);
    std::string notRiff = goodMaster;
    notRiff.replace(0, 4, "RIFX");
    std::string noData = goodMaster;
    noData.replace(38, 4, "LIST");
    // The 59-byte master holds the whole 46-byte header and 13 data bytes and is still refused, so
    // the writer's first read asks for more than the header. The last master declares 4 s but
    // holds 2.5 s, so the read for 2 s to 3 s comes up short.
    const Case cases[] = {
        {"no master", "", "clip.wav", false, "Can't open file %s.", "Can't open Master File"},
        {"a short header", goodMaster.substr(0, 59), "clip.wav", false, "Can't read header of file %s.",
         "Can't read Master File Header"},
        {"not RIFF", notRiff, "clip.wav", false, "Can't read file %s.", "Master File Header is a bad format"},
        {"data not after fmt", noData, "clip.wav", false, "Can't read file %s.", "Can't find data chunk in Master File"},
        {"clip in a missing folder", goodMaster, "missing/clip.wav", true, "Can't open file %s.",
         "Can't open Clip file"},
        {"data declared but not written", Master(kRate * 2 * 4, kRate * 5 / 2), "clip.wav", false,
         "Can't read data for file %s.", "Read error while reading Master File"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, so that no master or clip from an earlier case can change
        // the outcome.
        TestFolder folder;
        const std::string master = folder.Path("master.wav");
        const std::string clip = folder.Path(c.clipName);
        if (!c.master.empty())
            TestFolder::Write(master, c.master);
        const SNIPWELL_CLIP_RESULT result = RunWriter(master, clip);
        EXPECT_FALSE(result.bWritten);
        EXPECT_FALSE(result.bCalledOff);
        const std::string named = c.bClipNamed ? clip : master;
        EXPECT_EQ(result.strMessage, fmt::sprintf(c.message, named));
        EXPECT_EQ(result.strTrace, std::string("Snipwell: Saving Clip Error - ") + c.what +
                                       (c.bClipNamed ? ". Clip Filename: " : ". Filename Of Master File: ") + named);
        EXPECT_EQ(result.strStatus, std::string("Saving Clip Error - ") + c.what + ". ");
    }
}

TEST(SnipwellClipWriter, AClipCutShortAtItsFirstReadDeclaresNoData)
{
    TestFolder folder;
    const std::string master = folder.Path("master.wav");
    const std::string clip = folder.Path("clip.wav");
    TestFolder::Write(master, Master(kRate * 2 * 4, kRate * 5 / 2));
    ASSERT_FALSE(RunWriter(master, clip).bWritten);
    const std::string bytes = TestFolder::Read(clip);
    // Half of the wanted second was there to read, yet none of it is kept: the clip is a bare
    // header with data size 0 and RIFF size 38.
    ASSERT_EQ(bytes.size(), 46u) << "the clip stays on disk";
    EXPECT_EQ(GetLe32At(bytes, 42), 0u) << "its header sizes match the bytes written";
    EXPECT_EQ(GetLe32At(bytes, 4), 38u);
}

TEST_F(SnipwellFixture, AClipWritersFailureReachesTheWindow)
{
    CSnipwellDlg& dlg = Open();
    StartRecording();
    Advance(3000);
    const std::string clip = m_folder.Path("missing/clip.wav");
    m_chosen = {clip};
    dlg.SaveClip(1);
    // The writer's failure becomes a message only when a window step collects it, so the checks
    // below have to come after this call.
    FinishClips();
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], "Fatal Error: Can't open file " + clip + ".");
    EXPECT_TRUE(Traced("Snipwell: Saving Clip Error - Can't open Clip file. Clip Filename: " + clip));
    EXPECT_EQ(dlg.Display().strStatus, "Saving Clip Error - Can't open Clip file. ");
    EXPECT_FALSE(Traced("Snipwell: Success. Clip Filename: " + clip));
}
