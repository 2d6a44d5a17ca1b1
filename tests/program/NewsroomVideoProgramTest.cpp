// The newsroom's rundowns in the running program's video windows, with NewsMaker as the
// newsroom system: its news service on loopback answers the program's own link.
#include "ProgramFixture.h"

#include "shell/app/CQVApp.h"
#include "shell/app/ProgramCommands.h"
#include "video/ui/Video3DeckWindows.h"
#include "library/ui/CFileSelectList.h"
#include "library/ui/CWavelogEditorDlg.h"
#include "newsroomlink/ui/CSelectPlaceHolderDlg.h"
#include "newsroomlink/ui/CSelectRundownDlg.h"
#include "peers/NewsServicePeer.h"
#include "ui/dialogs/CSelectFolderDlg.h"
#include "video/CVideo3DeckEngine.h"
#include "video/Video3DeckCommands.h"
#include "video/ui/CIngestDlg.h"
#include "video/ui/CVideo3DeckView.h"

#include <QPushButton>
#include <QTreeWidgetItem>

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace
{

// A NewsMaker answer's text as the service puts it into its Result, as a JSON string.
std::string JsonText(const std::string& text)
{
    std::string json = "\"";
    for (const char c : text)
        json += c == '"' ? std::string("\\\"") : std::string(1, c);
    return json + "\"";
}

std::string Item(const std::string& id, const std::string& duration, const std::string& media)
{
    return "<automationitem><id>" + id + "</id><itemid>i-" + id + "</itemid><itemslug>" + id +
           " slug</itemslug><abstract>About " + id + "</abstract><duration>" + duration + "</duration>" + media +
           "</automationitem>";
}

class NewsroomVideoProgramTest : public ProgramFixture
{
protected:
    // One rundown "Noon" of two stories; the first holds one media item, the second two, of which
    // the one with a length is assigned already.
    void StartNewsMaker(const std::string& firstMedia, const std::string& secondMedia)
    {
        std::filesystem::create_directories(Home("peer"));
        const std::string items1 = "<automationitems>" + Item("ZZ_fire7", "0", firstMedia) + "</automationitems>";
        const std::string items2 = "<automationitems>" + Item("flood8", "0", secondMedia) +
                                   Item("storm9", "35", "") + "</automationitems>";
        peer = std::make_unique<NewsServicePeer>(
            Home("peer"),
            "{\"Login\": {\"result\": \"h\"},"
            " \"getRundownList\": {\"result\": " +
                JsonText("<object><title>Noon</title><id>r1</id></object>") +
                "},"
                " \"getStoriesFromRundown\": {\"result\": " +
                JsonText("<object><title>Fire</title><id>s1</id></object><object><title>Flood</title><id>s2</id>"
                         "</object>") +
                "},"
                " \"getItemsFromStory\": [{\"result\": " +
                JsonText(items1) + "}, {\"result\": " + JsonText(items2) + "}]}");
        ASSERT_TRUE(peer->IsRunning());
        PutUserSetting("MOS", "Provider", "NewsMaker");
        PutUserSetting("NewsMaker", "Server", peer->Endpoint());
        ASSERT_TRUE(Start());
    }

    // The arguments of each call of the operation, in order.
    std::vector<std::string> Calls(const std::string& operation) const
    {
        std::vector<std::string> calls;
        for (int n = 1; n <= peer->RequestCount(); ++n)
            if (peer->Request(n).action.find("#" + operation + "\"") != std::string::npos)
                calls.push_back(peer->Request(n).args);
        return calls;
    }

    // Picks the rundown of the picker's first row once the program shows the picker.
    std::shared_ptr<bool> PickFirstRundown()
    {
        return WhenModal<CSelectRundownDlg>([](CSelectRundownDlg& picker) {
            picker.OnTimer();
            picker.m_pList->setCurrentItem(picker.m_pList->topLevelItem(0));
            picker.OnOK();
        });
    }

    std::unique_ptr<NewsServicePeer> peer;
};

} // namespace

// "Ingest To Place Holder": the placeholder picker offers the unassigned items of every story of
// the chosen rundown, and the chosen item's newsroom ID goes to the ingest.
TEST_F(NewsroomVideoProgramTest, TheIngestsPlaceHolderChoiceListsTheRundownsUnassignedItems)
{
    PutUserSetting("Ingest", "Button Enable Ingest To Place Holder", "Yes");
    PutUserSetting("Ingest", "DatFilename", Home("Ingest.dat"));
    PutUserSetting("NewsMaker", "Place Holder Prefix To Delete", "ZZ_");
    const std::string source = MakeCut("IngestFrom/clip.wav", 1000, 100);
    std::filesystem::create_directories(Home("Video"));
    std::ofstream(Home("System/Ingest32.dat"), std::ios::binary | std::ios::trunc)
        << "News;" << Home("IngestFrom/") << ";" << Home("Video/") << "\r\n";
    // The ingest program: the job file is its whole input.
    std::ofstream(Home("Tallwick.exe"), std::ios::binary) << "#!/bin/sh\nexit 0\n";
    std::filesystem::permissions(Home("Tallwick.exe"), std::filesystem::perms::owner_all);
    StartNewsMaker("<media type=\"MPG\">/m/fire.mpg</media>", "");

    const auto pChosen = AnswerFileChooser(source);
    const auto pFolder = WhenModal<CSelectFolderDlg>([](CSelectFolderDlg& picker) { picker.OnOK(); });
    const auto pKind = WhenModal<CIngestDlg>([](CIngestDlg& dialog) { dialog.m_buttons[3]->click(); });
    const auto pRundown = PickFirstRundown();
    std::vector<std::string> offered;
    const auto pPlaceHolder = WhenModal<CSelectPlaceHolderDlg>([&offered](CSelectPlaceHolderDlg& picker) {
        picker.OnTimer();
        for (int n = 0; n < picker.m_pList->topLevelItemCount(); ++n)
            offered.push_back(picker.m_pList->topLevelItem(n)->text(2).toStdString());
        if (offered.empty())
        {
            picker.reject();
            return;
        }
        picker.m_pList->setCurrentItem(picker.m_pList->topLevelItem(0));
        picker.OnOK();
    });
    const auto pEdited = WhenModal<CWavelogEditorDlg>([](CWavelogEditorDlg& editor) { editor.OnSave(); });
    ASSERT_TRUE(RunMenuCommand(ID_INGEST));
    ASSERT_TRUE(*pChosen && *pFolder && *pKind && *pRundown) << "the ingest ended before its placeholder choice";
    ASSERT_TRUE(*pPlaceHolder);

    // Every story of the rundown was asked for its items, and only the unassigned ones are offered.
    EXPECT_THAT(Calls("getStoriesFromRundown"), ElementsAre(HasSubstr("\"r1\"")));
    EXPECT_THAT(Calls("getItemsFromStory"), ElementsAre(HasSubstr("\"s1\""), HasSubstr("\"s2\"")));
    EXPECT_THAT(offered, ElementsAre("ZZ_fire7", "flood8"));
    ASSERT_TRUE(*pEdited);
    const std::string job = Read(Home("Ingest.dat"));
    EXPECT_THAT(job, HasSubstr("\r\nIngestToPlaceHolder\r\n"));
    EXPECT_THAT(job, HasSubstr("\r\nNewsMakerID=ZZ_fire7\r\n"));
    // The file is named after the source and the item, as the editor proposed it.
    EXPECT_THAT(job, HasSubstr("\r\nDestFilename=clip_fire7.mpg\r\n"));
}

// "&Get Rundown" of the three-deck player lists the files that the rundown's media items name.
TEST_F(NewsroomVideoProgramTest, TheThreeDeckPlayersRundownListsTheFilesTheMediaItemsName)
{
    const std::string fire = Home("Video/fire.mpg");
    std::filesystem::create_directories(Home("Video"));
    std::ofstream(fire, std::ios::binary) << std::string(4096, 'v');
    StartNewsMaker("<media type=\"MPG\">" + fire + "</media>",
                   "<media type=\"MPG\" encoding=\"mpeg2\">flood.mpg</media>");
    ASSERT_TRUE(RunMenuCommand(ID_VIDEO3DECK) || theApp.OnCommand(ID_VIDEO3DECK));
    CVideo3DeckView* pView = GetVideo3DeckView(theApp);
    ASSERT_NE(pView, nullptr);

    const auto pRundown = PickFirstRundown();
    ASSERT_TRUE(pView->OnCommand(video3deck::ID_GET_RUNDOWN));
    ASSERT_TRUE(*pRundown);

    // Every item that is not deleted, the one without media too.
    const auto& rows = pView->Engine().Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][CVideo3DeckEngine::kColPath], Home("Video/"));
    EXPECT_EQ(rows[0][CVideo3DeckEngine::kColFilename], fire);
    EXPECT_EQ(rows[0][CVideo3DeckEngine::kColName], "fire");
    EXPECT_EQ(rows[1][CVideo3DeckEngine::kColPath], "");
    EXPECT_EQ(rows[1][CVideo3DeckEngine::kColFilename], "flood.mpg");
    EXPECT_EQ(rows[1][CVideo3DeckEngine::kColName], "flood");
}
