/*
 * Checks a playlist line that switches an audio router: the frames it queues, the text and editor
 * it shows, and what playlist files keep of it. The fixture writes an ini file, loads a real
 * CSerialRouter from it and hands that to the lines through the device, so a line's indexes are
 * resolved against the names in that file. Frames leave by one end of a socat pair and are read
 * back at the other. Lines count routers, inputs and outputs from zero, while the texts and the
 * ini file count from one.
 */
#include "DeviceCommandTestSupport.h"

#include "commands/CCommandRouter.h"
#include "peers/SocatPair.h"
#include "stationio/CSerialRouter.h"

#include <fstream>

namespace
{

// The router on COM 4, its far end played by the test through a socat pair, with three input
// and five output names.
class RouterCommandTest : public DeviceCommandFixture
{
protected:
    // The pair is made first because the path map asks it for its port name, and the ini file is
    // written before LoadSettings reads it.
    RouterCommandTest()
    {
        pair = std::make_unique<SocatPair>(folder.Path("pty"));
        std::ofstream(folder.Path("Router.ini"))
            << "[Router 1]\nPort=4\n[Router 1 Input Names]\nNumber Of Inputs=3\n001=Mic\n002=CD\n003=Satellite\n"
               "[Router 1 Output Names]\nNumber Of Outputs=5\n001=Air\n002=Prod\n003=Rec\n004=Web\n005=Phone\n";
        router = std::make_unique<CSerialRouter>(ini, [this] { return tick.load(); });
        // Only port 4, the one named in the ini file, leads to the pair; another number gets a
        // path that cannot be opened.
        router->SetDevicePathMap([this](int n) { return n == 4 ? pair->Port() : "/nonexistent/tty"; });
        router->LoadSettings(folder.Path("Router.ini"));
        device.pRouter = router.get();
    }
    // The router is destroyed while the pair still exists. The peer descriptor stays -1 in tests
    // that never open it, so close is skipped there.
    ~RouterCommandTest() override
    {
        router.reset();
        if (peer >= 0)
            ::close(peer);
    }

    std::unique_ptr<SocatPair> pair;
    int peer = -1;
    std::unique_ptr<CSerialRouter> router;
};

TEST_F(RouterCommandTest, LineQueuesOneCrosspointPerLevelAndMovesOn)
{
    ASSERT_TRUE(pair->IsRunning()) << "socat is needed for the router tests";
    peer = OpenPeerEnd(pair->Peer());
    ASSERT_TRUE(router->GetRouter().pPort->IsOpen());
    auto pPlaylist = MakePlaylist();
    auto pLine = std::make_unique<CCommandRouter>(device);
    pLine->m_nRouter = 0;
    // Zero-based indexes: input 2 is 003=Satellite and output 4 is 005=Phone.
    pLine->m_nInput = 2;
    pLine->m_nOutput = 4;
    CCommandRouter& line = *pLine;
    pPlaylist->ReplaceLine(0, std::move(pLine));
    line.m_bDone = 1;

    EXPECT_EQ(line.Process(0), 1);
    EXPECT_EQ(line.m_bDone, 1);
    EXPECT_EQ(pPlaylist->m_nCurrentCommand, 1);
    const auto& queue = router->GetRouter().queue;
    ASSERT_EQ(queue.size(), 4u);
    // The frames differ only in their second byte, the level from 0 to 3. The output (4) stands
    // before the input (2).
    for (uint8_t level = 0; level < 4; ++level)
        EXPECT_EQ(queue[level]->bytes, CSerialRouter::BuildFrame({0x02, level, 0x00, 0x04, 0x02})) << int(level);
    // The first frame is on the wire; the router's acknowledgement is the driver's business.
    const std::vector<uint8_t> first = CSerialRouter::BuildFrame({0x02, 0x00, 0x00, 0x04, 0x02});
    EXPECT_EQ(ReceiveAtLeast(peer, first.size()), std::string(first.begin(), first.end()));
}

TEST_F(RouterCommandTest, ParametersNameTheEndsOrNumberThem)
{
    struct CASE
    {
        int nRouter, nInput, nOutput;
        const char* pszText;
    };
    // Indexes 2 and 4 have names in the ini file. Indexes 7 and 9 lie beyond the lists, so the
    // text falls back to the index plus one: 8 and 10.
    const CASE cases[] = {
        {0, 2, 4, "1: In: Satellite, Out: Phone"},
        {0, 7, 9, "1: In: 8 Input, Out: 10 Output"},
        // A router the driver does not know shows numbers only.
        {1, 0, 1, "2: In: 1 Input, Out: 2 Output"},
    };
    for (const CASE& c : cases)
    {
        CCommandRouter line(device);
        line.m_nRouter = c.nRouter;
        line.m_nInput = c.nInput;
        line.m_nOutput = c.nOutput;
        std::string text;
        line.GetParameters(text, 0);
        EXPECT_EQ(text, c.pszText);
    }
}

TEST_F(RouterCommandTest, EditorListsTheFirstRoutersNamesAndKeepsUnlistedValues)
{
    CCommandRouter line(device);
    line.SetServices(&services);
    line.m_nRouter = 0;
    // With no list entry for index 9 the dialog shows selection -1. Confirming with -1 still in
    // place must leave the stored 9 alone, while the changed output is taken over.
    line.m_nInput = 9; // beyond the three inputs
    line.m_nOutput = 1;
    services.RunEditor = [](CCommandDlg& shown) {
        auto& dialog = dynamic_cast<CCommandRouterDlg&>(shown);
        EXPECT_EQ(dialog.m_strCaption, "Router Command Parameters");
        EXPECT_EQ(dialog.m_inputs, (std::vector<std::string>{"Mic", "CD", "Satellite"}));
        EXPECT_EQ(dialog.m_outputs.size(), 5u);
        EXPECT_EQ(dialog.m_nInputSel, -1);
        EXPECT_EQ(dialog.m_nOutputSel, 1);
        dialog.m_nOutputSel = 3;
        return true;
    };
    ASSERT_EQ(line.Edit(nullptr), 1);
    EXPECT_EQ(line.m_nInput, 9);
    EXPECT_EQ(line.m_nOutput, 3);
    // Built only after the edit was confirmed, since the starting values are taken at
    // construction.
    CCommandRouter next(device);
    EXPECT_EQ(next.m_nOutput, 3) << "a new line starts with the values last confirmed";
}

TEST_F(RouterCommandTest, OldFormatRecordsReadAsSkipAndRouterPlaylistsSaveTagged)
{
    // A legacy playlist holding a Router record (type 70, 52 bytes) reads it as a Skip line.
    std::vector<uint8_t> legacy = {1, 0, 70, 0};
    // Four leading bytes plus a zero-filled record body, 56 bytes in all.
    legacy.resize(legacy.size() + CPlaylistCommand::kOldRecordSize, 0);
    const std::string legacyFile = folder.Path("legacy.ply");
    std::ofstream(legacyFile, std::ios::binary).write(reinterpret_cast<const char*>(legacy.data()),
                                                      static_cast<std::streamsize>(legacy.size()));
    auto pPlaylist = MakePlaylist();
    ASSERT_EQ(pPlaylist->Load(legacyFile, false, nullptr), 1);
    EXPECT_EQ(pPlaylist->GetLine(0)->GetType(), 10);

    // Saved with the legacy layout asked for, the line keeps its route: the file goes tagged.
    auto pLine = std::make_unique<CCommandRouter>(device);
    pLine->m_nInput = 2;
    pLine->m_nOutput = 4;
    pPlaylist->ReplaceLine(3, std::move(pLine));
    const std::string saved = folder.Path("saved.ply");
    ASSERT_EQ(pPlaylist->Save(saved), 1);
    auto pReloaded = MakePlaylist();
    ASSERT_EQ(pReloaded->Load(saved, false, nullptr), 1);
    EXPECT_EQ(pReloaded->m_bTaggedFormat, 1);
    auto* pRouter = dynamic_cast<CCommandRouter*>(pReloaded->GetLine(3));
    ASSERT_NE(pRouter, nullptr);
    EXPECT_EQ(pRouter->m_nInput, 2);
    EXPECT_EQ(pRouter->m_nOutput, 4);
}

} // namespace
