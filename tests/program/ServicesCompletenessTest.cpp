// Every services and hooks struct that the program registers for its windows, decks and lines,
// built by the program's own builders after a real start: none leaves a member empty but the
// optional seams named below, each with its reason. A window registered with a member left
// empty does nothing there in the running program, and no test of the window alone sees it.
#include "ProgramFixture.h"
#include "ServicesCompleteness.h"

#include "automation/ui/AutomationDeckWindows.h"
#include "program/AutomationHooks.h"
#include "shell/frame/CMultiDocTemplate.h"
#include "shell/app/CQVApp.h"
#include "shell/frame/CView.h"
#include "program/DeviceCommandHooks.h"
#include "program/MessageCommandHooks.h"
#include "program/PlayCommandHooks.h"
#include "shell/app/ProgramCommands.h"
#include "program/VideoHooks.h"
#include "audio/CAudioFileHeader.h"
#include "automation/deck/CMallowbyView.h"
#include "automation/playlist/CPlaylist.h"
#include "automation/commands/CreatePlaylistCommand.h"
#include "commands/CCommandWeb.h"
#include "import/CImportLogStatusDlg.h"
#include "import/ui/CLogImportRunner.h"
#include "library/ui/CFileSelectDlg.h"
#include "library/ui/CWaveLogView.h"
#include "library/ui/CWavelogEditorDlg.h"
#include "core/CTextFileHeader.h"
#include "news/browser/ui/BrowserHooks.h"
#include "news/filelog/ui/FileLogHooks.h"
#include "news/notepad/ui/AddressBookDialogs.h"
#include "news/notepad/ui/CQVNoteDoc.h"
#include "news/notepad/ui/CSpellCheck.h"
#include "news/notepad/ui/NotepadExportHooks.h"
#include "news/notepad/ui/NotepadServices.h"
#include "peers/NewsServicePeer.h"
#include "players/ui/C10DeckView.h"
#include "players/ui/CLiveAssistView.h"
#include "players/ui/CMallowby2View.h"
#include "players/ui/CQVCartDoc.h"
#include "players/ui/CQVCartView.h"
#include "recording/RecordNewCart.h"
#include "recording/ui/CRecordNewWavDlg.h"
#include "recording/ui/RecordingWindows.h"
#include "recording/ui/VoiceTrackWindows.h"
#include "sales/links/SalesLinkServices.h"
#include "sales/window/SalesWindowServices.h"
#include "ui/dialogs/CWaitDlg.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace
{

// ---- the check itself, on structs of its own ----

struct PROBE_INNER_SERVICES
{
    // Keep this the first member: the cases in the test below need one that shares its address
    // with the nested struct that holds it.
    int* pFirst = nullptr;
    std::function<void()> Run;
};

// Mixes members that count as empty while unset (raw pointers, std::function, shared_ptr) with a
// string and an int that are never reported, though both stay empty or zero through the whole
// test. The field numbers in the expected texts follow the order of declaration: strName, inner
// and Count are 0, 1 and 2, so pShared is field 3. Adding or moving a member here changes those
// texts.
struct PROBE_SERVICES
{
    std::string strName;
    PROBE_INNER_SERVICES inner;
    std::function<int()> Count;
    std::shared_ptr<int> pShared;
    const bool* pFlag = nullptr;
    int nValue = 0;
};

// Runs in two rounds. The first checks the full text of each entry with no seams given; the second
// sets pShared and then takes only the short member names, once for each list of seams.
TEST(EmptyMembersTest, NamesEachEmptyMemberDownIntoNestedStructsUnlessItIsAnOptionalSeam)
{
    PROBE_SERVICES services;
    // Count is the one std::function that is set, so it must be missing from the list below while
    // inner.Run, of a similar type, is in it.
    services.Count = [] { return 1; };
    // ElementsAre also fixes the order: members come as declared, and those of the nested struct
    // stand where that struct stands, before pShared and pFlag.
    EXPECT_THAT(EmptyMembers(services),
                ElementsAre("PROBE_SERVICES.inner.pFirst (field 0 of PROBE_INNER_SERVICES: int*)",
                            "PROBE_SERVICES.inner.Run (field 1 of PROBE_INNER_SERVICES: std::function<void ()>)",
                            "PROBE_SERVICES.pShared (field 3 of PROBE_SERVICES: std::shared_ptr<int>)",
                            "PROBE_SERVICES.pFlag (field 4 of PROBE_SERVICES: bool const*)"));

    // With pShared set, three members are still empty: inner.pFirst, inner.Run and pFlag. Each
    // case below starts from these three and states what its seams leave.
    services.pShared = std::make_shared<int>(1);
    const struct
    {
        // A seam is a member and its reason, or a nested struct, a member of that struct and the
        // reason. The second form excuses that one member and not its neighbours.
        std::vector<OptionalSeam<PROBE_SERVICES>> seams;
        std::vector<std::string> left;
    } cases[] = {
        {{{&PROBE_SERVICES::pFlag, "optional"}}, {".inner.pFirst", ".inner.Run"}},
        {{{&PROBE_SERVICES::inner, &PROBE_INNER_SERVICES::Run, "optional"}}, {".inner.pFirst", ".pFlag"}},
        // The whole nested struct; its first member, at the same address, does not stand for it.
        {{{&PROBE_SERVICES::inner, "optional"}}, {".pFlag"}},
        {{{&PROBE_SERVICES::inner, &PROBE_INNER_SERVICES::pFirst, "optional"}}, {".inner.Run", ".pFlag"}},
        // A seam whose member is set is named too: the list holds only what is empty.
        {{{&PROBE_SERVICES::Count, "optional"}, {&PROBE_SERVICES::pFlag, "optional"}},
         {".inner.pFirst", ".inner.Run", ".Count"}},
    };
    for (const auto& c : cases)
    {
        std::vector<std::string> left;
        // Cuts each entry down to the part from its first dot to its first space. In
        // "PROBE_SERVICES.inner.pFirst (field 0 ..." the dot is at 14 and the space at 27, so 13
        // characters are kept: ".inner.pFirst". The wording after the name plays no part in these
        // cases.
        for (const std::string& entry : EmptyMembers(services, c.seams))
            left.push_back(entry.substr(entry.find('.'), entry.find(' ') - entry.find('.')));
        EXPECT_EQ(left, c.left);
    }
}

// ---- the program's registrations ----

class ServicesCompletenessTest : public ProgramFixture
{
protected:
    // The model of the deck at index 0, which the messages and settings call deck 1. Call it only
    // after Start() has succeeded, because the deck's window is opened by the start.
    static CMallowbyView& Deck()
    {
        CMallowbyDeckView* pView = GetDeckView(theApp, 0);
        EXPECT_NE(pView, nullptr) << "deck 1 opens at start-up";
        return pView->Deck();
    }
};

// The members the program's builders leave empty on purpose, each with its reason: "optional:"
// a documented fallback takes over; "window:" the window that makes its model from the services
// fills it; "not yet:" the command behind it is not connected yet, and the seam goes from this
// list when it is (a listed member that is set fails the check).
constexpr const char* kOnAirWindow = "window: the on-air screen fills it for its own engines and boxes";
// Shared by the three player structs that have a pAudioOwner member: the cart player's list below
// and the two short lists written inside the first program test.
constexpr const char* kAudioQueue = "window: the player's view takes its devices' messages";
constexpr const char* kClipRecorderWindow = "window: the clip recorder window fills it with its own boxes";
constexpr const char* kVoiceTrackScreen = "window: the voice-tracking screen fills it with its own boxes and queue";
constexpr const char* kPlatformStart = "optional: none starts the program the platform's way";

// This list and those after it name members, not objects, so they can be built before any program
// has started. An entry excuses an empty member and at the same time demands that it stays empty:
// when a builder begins to fill one, its entry has to go.
const std::vector<OptionalSeam<DEVICE_COMMAND_SERVICES>> kDeviceCommandSeams = {
    {&DEVICE_COMMAND_SERVICES::WaitMs, "optional: none sleeps on the port's writer thread"},
    {&DEVICE_COMMAND_SERVICES::SendUdpDatagram, "optional: none sends through the socket class"},
};
const std::vector<OptionalSeam<MESSAGE_COMMAND_SERVICES>> kMessageCommandSeams = {
    {&MESSAGE_COMMAND_SERVICES::StartProgram, kPlatformStart},
};
const std::vector<OptionalSeam<PLAY_COMMAND_SERVICES>> kPlayCommandSeams = {
    {&PLAY_COMMAND_SERVICES::WeekdayName, "optional: none names the day in the user's locale"},
    {&PLAY_COMMAND_SERVICES::StartProgram, kPlatformStart},
};
// All but LoadPresets are left to the on-air window. The factory is called without such a window
// in the test, so these members are still empty when they are checked.
const std::vector<OptionalSeam<TENDECK_SERVICES>> kOnAirSeams = {
    {&TENDECK_SERVICES::pDeckEngine, kOnAirWindow},
    {&TENDECK_SERVICES::pPresetEngine, kOnAirWindow},
    {&TENDECK_SERVICES::CopyFilesWithProgress, kOnAirWindow},
    {&TENDECK_SERVICES::Repaint, kOnAirWindow},
    {&TENDECK_SERVICES::StopDeckEngine, kOnAirWindow},
    {&TENDECK_SERVICES::EditCutInfo, kOnAirWindow},
    {&TENDECK_SERVICES::CaptureMouse, kOnAirWindow},
    {&TENDECK_SERVICES::ChooseImportList, kOnAirWindow},
    {&TENDECK_SERVICES::RunPresetGroupDialog, kOnAirWindow},
    {&TENDECK_SERVICES::RunPlayFromTempPathDialog, kOnAirWindow},
    {&TENDECK_SERVICES::LoadPresets, "optional: only told of a reload; the screen draws from its model"},
};
// The presets' members are named one by one. A seam for the whole presets struct would be shorter,
// but it would also excuse a member added to PRESETS_SERVICES later and left empty by mistake.
const std::vector<OptionalSeam<AUDIOPLAYER_SERVICES>> kAudioPlayerSeams = {
    {&AUDIOPLAYER_SERVICES::pAudioOwner, kAudioQueue},
    {&AUDIOPLAYER_SERVICES::presets, &PRESETS_SERVICES::pStore, "optional: the presets use the player's"},
    {&AUDIOPLAYER_SERVICES::presets, &PRESETS_SERVICES::pHeaderCache, "optional: the presets use the player's"},
    {&AUDIOPLAYER_SERVICES::presets, &PRESETS_SERVICES::ShowError, "optional: the presets use the player's"},
    {&AUDIOPLAYER_SERVICES::presets, &PRESETS_SERVICES::Now, "optional: the presets use the player's"},
};
const std::vector<OptionalSeam<SNIPWELL_SERVICES>> kClipRecorderSeams = {
    {&SNIPWELL_SERVICES::Message, kClipRecorderWindow},
    {&SNIPWELL_SERVICES::AskYesNoCancel, kClipRecorderWindow},
    {&SNIPWELL_SERVICES::AskOkCancel, kClipRecorderWindow},
    {&SNIPWELL_SERVICES::SaveAs, kClipRecorderWindow},
    {&SNIPWELL_SERVICES::RunStoppingWait, kClipRecorderWindow},
    {&SNIPWELL_SERVICES::FindTenDeck, kClipRecorderWindow},
};
// ShowError and ShowWarning appear here and in the screen's own hooks below for different reasons:
// here the screen has to supply them, there an empty member falls back to the screen's own box.
const std::vector<OptionalSeam<VOICE_TRACK_PASS_SERVICES>> kVoiceTrackPassSeams = {
    {&VOICE_TRACK_PASS_SERVICES::pOwner, kVoiceTrackScreen},
    {&VOICE_TRACK_PASS_SERVICES::ShowError, kVoiceTrackScreen},
    {&VOICE_TRACK_PASS_SERVICES::ShowWarning, kVoiceTrackScreen},
    {&VOICE_TRACK_PASS_SERVICES::WaitForRecorderEnd, kVoiceTrackScreen},
    {&VOICE_TRACK_PASS_SERVICES::OnVoiceTrackSaved, kVoiceTrackScreen},
};
const std::vector<OptionalSeam<VOICE_TRACK_DLG_HOOKS>> kVoiceTrackScreenSeams = {
    {&VOICE_TRACK_DLG_HOOKS::ShowError, "optional: none shows the screen's own box"},
    {&VOICE_TRACK_DLG_HOOKS::ShowWarning, "optional: none shows the screen's own box"},
    {&VOICE_TRACK_DLG_HOOKS::AskYesNoCancel, "optional: none asks in the screen's own box"},
    {&VOICE_TRACK_DLG_HOOKS::AskSeconds, "optional: none opens the screen's own seconds dialog"},
};
// Holds both kinds of reason: the clock, the file check and the program start have a fallback when
// empty, while the two message members are filled by the editor's window.
const std::vector<OptionalSeam<WAVELOG_EDITOR_HOOKS>> kMetadataEditorSeams = {
    {&WAVELOG_EDITOR_HOOKS::Now, "optional: none takes the system's clock"},
    {&WAVELOG_EDITOR_HOOKS::FileExists, "optional: none asks the file system"},
    {&WAVELOG_EDITOR_HOOKS::StartProgram, kPlatformStart},
    {&WAVELOG_EDITOR_HOOKS::Message, "window: the editor's window takes the program's message boxes"},
    {&WAVELOG_EDITOR_HOOKS::AskYesNoDefaultNo, "window: the editor's window takes the program's questions"},
};
const std::vector<OptionalSeam<WAVE_LOG_VIEW_HOOKS>> kMediaLogSeams = {
    {&WAVE_LOG_VIEW_HOOKS::QuickSearch, "window: the media log opens its own quick-search box"},
    {&WAVE_LOG_VIEW_HOOKS::ChoosePrintOptions, "optional: none opens the media log's own Print Options"},
    {&WAVE_LOG_VIEW_HOOKS::PrintDialog, "optional: none opens the platform's print dialog"},
    {&WAVE_LOG_VIEW_HOOKS::RunChooser, "optional: none runs the chooser modally itself"},
};
const std::vector<OptionalSeam<SalesLinkServices>> kSalesLinkSeams = {
    {&SalesLinkServices::makeFaxGateway, "optional: none runs the fax spool's programs of the settings"},
};
const std::vector<OptionalSeam<SalesWindowServices>> kSalesWindowSeams = {
    {&SalesWindowServices::printDialog, "optional: none opens the platform's print dialog"},
};

// Gets the structs in three ways: from live objects that keep them, from the factories registered
// with the view and document classes, and from static accessors or builder functions. Pointers and
// factories are asserted first because the next line uses them; the checks themselves are
// expectations, so one struct with an empty member does not hide the others. A newly registered
// struct is covered only once it has a line here or in the second test.
TEST_F(ServicesCompletenessTest, EveryRegisteredServicesMemberIsSetButTheOptionalSeams)
{
    ASSERT_TRUE(Start());
    CQVApp& app = theApp;
    ASSERT_NE(app.m_pAutomationHooks, nullptr);
    const CAutomationHooks& automation = *app.m_pAutomationHooks;

    // The decks and the lines on them.
    EXPECT_THAT(EmptyMembers(Deck().Playlist().Services()), IsEmpty());
    EXPECT_THAT(EmptyMembers(automation.m_pDeviceCommandHooks->m_services, kDeviceCommandSeams), IsEmpty());
    EXPECT_THAT(EmptyMembers(automation.m_pMessageCommandHooks->m_services, kMessageCommandSeams), IsEmpty());
    ASSERT_NE(app.m_pPlayCommandHooks, nullptr);
    EXPECT_THAT(EmptyMembers(app.m_pPlayCommandHooks->m_services, kPlayCommandSeams), IsEmpty());
    EXPECT_THAT(EmptyMembers(app.m_pPlayCommandHooks->m_channelServices), IsEmpty());
    EXPECT_THAT(EmptyMembers(app.m_programHooks), IsEmpty());

    // The players, as each window's builder makes them.
    ASSERT_TRUE(C10DeckView::ServicesFactory());
    // The first pair of parentheses fetches the registered factory and the second runs it. The
    // result is what the program hands to a new view, before any window has added its own members.
    EXPECT_THAT(EmptyMembers(C10DeckView::ServicesFactory()(), kOnAirSeams), IsEmpty());
    ASSERT_TRUE(CMallowby2View::ServicesFactory());
    EXPECT_THAT(EmptyMembers(CMallowby2View::ServicesFactory()(), {{&LIVEASSIST_SERVICES::pAudioOwner, kAudioQueue}}),
                IsEmpty());
    ASSERT_TRUE(CLiveAssistView::ServicesFactory());
    EXPECT_THAT(
        EmptyMembers(CLiveAssistView::ServicesFactory()(), {{&LIVEASSIST_DECK_SERVICES::pAudioOwner, kAudioQueue}}),
        IsEmpty());
    ASSERT_TRUE(CQVCartView::ServicesFactory());
    EXPECT_THAT(EmptyMembers(CQVCartView::ServicesFactory()(), kAudioPlayerSeams), IsEmpty());
    ASSERT_TRUE(CQVCartDoc::ServicesFactory());
    EXPECT_THAT(EmptyMembers(CQVCartDoc::ServicesFactory()()), IsEmpty());

    // The recording tools.
    EXPECT_THAT(EmptyMembers(ProgramSnipwellServices(), kClipRecorderSeams), IsEmpty());
    EXPECT_THAT(EmptyMembers(ProgramSnipwellWindowHooks()), IsEmpty());
    // Built for a given deck, so the started program's first deck is passed in, here and for the
    // screen's hooks on the next line.
    EXPECT_THAT(EmptyMembers(VoiceTrackPassServices(Deck()), kVoiceTrackPassSeams), IsEmpty());
    EXPECT_THAT(EmptyMembers(VoiceTrackDlgHooks(Deck()), kVoiceTrackScreenSeams), IsEmpty());

    // The library, the newsroom and sales windows.
    EXPECT_THAT(EmptyMembers(CWavelogEditorDlg::ProgramHooks(), kMetadataEditorSeams), IsEmpty());
    EXPECT_THAT(EmptyMembers(CWaveLogView::ProgramHooks(), kMediaLogSeams), IsEmpty());
    // These accessors take no object and return what is registered at the time of the call, so
    // this part also depends on Start() having run.
    EXPECT_THAT(EmptyMembers(NOTEPAD_SERVICES::Get()), IsEmpty());
    EXPECT_THAT(EmptyMembers(NOTEPAD_EXPORT_HOOKS::Get()), IsEmpty());
    EXPECT_THAT(EmptyMembers(BROWSER_HOOKS::Get()), IsEmpty());
    EXPECT_THAT(EmptyMembers(FILELOG_HOOKS::Get()), IsEmpty());
    EXPECT_THAT(EmptyMembers(SalesLinkProgramServices(), kSalesLinkSeams), IsEmpty());
    EXPECT_THAT(EmptyMembers(SalesWindowProgramServices(), kSalesWindowSeams), IsEmpty());
}

// The deck windows' own hooks and the hooks of the program's shell, its dialogs and its other
// lines, each built as the program builds it.
const std::vector<OptionalSeam<DECK_HOOKS>> kDeckSeams = {
    {&DECK_HOOKS::LogDeckActivity, "optional: the deck appends to its own yearly activity log in the logs folder"},
    {&DECK_HOOKS::RunPaste, "optional: the deck runs its own Paste once the tick has returned"},
    {&DECK_HOOKS::ComputerName, "optional: the deck takes the system's host name, as the in-use file does"},
    {&DECK_HOOKS::pBulkDialogs, "window: the deck's window gives the deck its find, path and bulk-edit dialogs"},
};

const std::vector<OptionalSeam<IMPORT_LOG_HOOKS>> kLogImportSeams = {
    {&IMPORT_LOG_HOOKS::ChooseLogFile, "optional: none opens the automation services' file-open dialog for the log"},
};

// Covers structs that need more than a factory call: one is read from an open dialog, one is made
// by a runner found behind an interface, and one is completed by its own Prepare member.
TEST_F(ServicesCompletenessTest, EveryDeckWindowsAndTheShellsHooksAreSetButTheOptionalSeams)
{
    ASSERT_TRUE(Start());
    CQVApp& app = theApp;
    CMallowbyDeckView* pDeckView = GetDeckView(app, 0);
    ASSERT_NE(pDeckView, nullptr);
    EXPECT_THAT(EmptyMembers(pDeckView->MakeDeckHooks(), kDeckSeams), IsEmpty());

    // The record dialog, as the program opens it ("&Record...", the media log's New).
    RECORD_NEW_CART_SERVICES recordServices;
    // The handler has to be in place before RecordNewCut is called, because that call is expected
    // to return only when the dialog has closed. The services are copied out while the dialog
    // exists, and the reject then lets the call return without a recording.
    const auto pRecordSeen = WhenModal<CRecordNewWavDlg>([&recordServices](CRecordNewWavDlg& dialog) {
        recordServices = dialog.Recorder().Services();
        dialog.reject();
    });
    ASSERT_TRUE(app.m_programHooks.RecordNewCut);
    RECORD_NEW_CUT cut;
    app.m_programHooks.RecordNewCut(cut);
    // Tells a dialog that never opened from one with empty members: without this, an untouched
    // recordServices would be reported as if the program had left everything out. The last
    // message, if there is one, is printed as a hint to why no dialog came.
    ASSERT_TRUE(*pRecordSeen) << (messages.empty() ? std::string() : messages.back());
    EXPECT_THAT(EmptyMembers(recordServices), IsEmpty());

    // The log import of deck 1.
    ASSERT_NE(app.m_pAutomationHooks, nullptr);
    // Hooks() is reached through the concrete runner, so the pointer is cast down first. A null
    // result means that no importer, or one of another type, is connected.
    auto* pImport = dynamic_cast<CLogImportRunner*>(app.m_pAutomationHooks->m_services.pLogImport);
    ASSERT_NE(pImport, nullptr);
    EXPECT_THAT(EmptyMembers(pImport->Hooks(Deck()), kLogImportSeams), IsEmpty());

    // The chooser's hooks as each chooser prepares its copy.
    FILE_SELECT_DLG_HOOKS chooserHooks = CFileSelectDlg::ProgramHooks();
    ASSERT_TRUE(chooserHooks.Prepare);
    // The copy is passed to its own Prepare, and only then checked. Checked before this call, it
    // would be judged in a state in which no chooser uses it.
    chooserHooks.Prepare(chooserHooks);
    EXPECT_THAT(EmptyMembers(chooserHooks), IsEmpty());

    ASSERT_NE(app.m_pVideoHooks, nullptr);
    EXPECT_THAT(EmptyMembers(app.m_pVideoHooks->m_services), IsEmpty());
    EXPECT_THAT(EmptyMembers(CQVNoteDoc::Hooks()), IsEmpty());
    EXPECT_THAT(EmptyMembers(SPELL_HOOKS::Get()), IsEmpty());
    EXPECT_THAT(EmptyMembers(ADDRESS_BOOK_HOOKS::Get()), IsEmpty());
    EXPECT_THAT(EmptyMembers(app.m_uiHooks), IsEmpty());
    EXPECT_THAT(EmptyMembers(app.m_shellHooks), IsEmpty());
}

// ---- members the program left empty until now, through its own wiring ----

// The audio player's folder search shows "Searching for wave files" while it runs.
TEST_F(ServicesCompletenessTest, TheAudioPlayersFolderSearchShowsItsWaitBoxWhileItRuns)
{
    MakeCut("Search/ONE.wav", 500, 100);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(RunMenuCommand(ID_AUDIO_PLAYER));
    ASSERT_NE(theApp.m_pAudioPlayerTemplate, nullptr);
    const auto frames = theApp.m_pAudioPlayerTemplate->GetFrames();
    // Exactly one frame, since the front one is taken below as the player that the command opened.
    ASSERT_EQ(frames.size(), 1u);
    auto* pView = dynamic_cast<CQVCartView*>(ViewOfFrame(frames.front()));
    ASSERT_NE(pView, nullptr);

    // The box as it appears: the search holds the event loop, so it is seen from its show.
    class ShownBoxes : public QObject
    {
    public:
        bool eventFilter(QObject* pObject, QEvent* pEvent) override
        {
            // The labels are read at the moment of the Show event, so the texts must already be
            // set when the box is shown; texts set afterwards would not be recorded.
            if (auto* pBox = qobject_cast<CWaitDlg*>(pObject); pBox && pEvent->type() == QEvent::Show)
                lines.push_back(pBox->m_pFirst->text().toStdString() + " / " + pBox->m_pSecond->text().toStdString());
            // False lets the event go on to its receiver. True would swallow it, for every object
            // of the application, as the filter sits on qApp.
            return false;
        }
        std::vector<std::string> lines;
    } shown;
    qApp->installEventFilter(&shown);
    // Returns when the search is over, so the filter is installed before it and whatever the box
    // showed is already in shown.lines on the next line.
    pView->Model().SearchWaveFiles(Home("Search/"));
    qApp->removeEventFilter(&shown);

    // One element exactly: a box that never appears fails here, and so does one that is shown
    // twice.
    EXPECT_THAT(shown.lines, ElementsAre("Searching for wave files / Please wait...."));
    // topLevelWidgets() also returns hidden windows, so visibility is tested too: a box that is
    // closed but not yet deleted passes.
    for (QWidget* pWidget : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<CWaitDlg*>(pWidget) && pWidget->isVisible()) << "the box is gone after the search";
    // Override cursors are stacked in Qt, and each one set needs its own restore. Null means that
    // none is left over from the search.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The metadata editor's Save tells the newsroom service that the cut was updated.
TEST_F(ServicesCompletenessTest, TheMetadataEditorsSavePublishesTheCutsNewsroomStatus)
{
    std::filesystem::create_directories(Home("peer"));
    // The peer is started before the program because the settings below need its endpoint, and
    // they are written before Start() so that the program finds them in place.
    NewsServicePeer peer(Home("peer"), R"({"Login": {"result": "h"}, "putObject": {"result": 0}})");
    ASSERT_TRUE(peer.IsRunning());
    PutUserSetting("MOS", "Provider", "NewsMaker");
    PutUserSetting("NewsMaker", "Server", peer.Endpoint());
    // A newsroom clip: its metadata, with the newsroom's id, lives in its sidecar.
    std::filesystem::create_directories(Home("Audio"));
    const std::string path = Home("Audio/FIRE.mpg");
    // The temporary stream is closed at the end of this statement, so all 4096 bytes are on disk
    // before the header is read from the file. The content is filler, not a playable video.
    std::ofstream(path, std::ios::binary) << std::string(4096, 'v');
    const AUDIO_METADATA_SETTINGS metadata;
    CAudioFileHeader header;
    // Read comes before the assignments, so that the length, the id and the description set below
    // are what Write stores, whatever Read found in the file.
    header.Read(path, metadata);
    header.LengthInMS = 60000;
    header.NewsMakerFileID = "F7";
    header.Description = "Fire on Main";
    ASSERT_TRUE(header.Write(path, false, metadata));
    ASSERT_TRUE(Start());

    // Save, as the user clicks it once the editor is up; the poll runs on the editor's own loop.
    QPointer<QTimer> pPoll = new QTimer(qApp);
    QObject::connect(pPoll, &QTimer::timeout, pPoll, [pPoll] {
        // A modal window of another type, such as a message box, fails the cast and the timer
        // simply tries again on its next tick.
        if (auto* pEditor = qobject_cast<CWavelogEditorDlg*>(QApplication::activeModalWidget()))
        {
            // Stopped before OnSave(), as the save could run an event loop of its own in which a
            // further tick would save again. The test counts on one status for one Save.
            pPoll->stop();
            pPoll->deleteLater();
            pEditor->OnSave();
        }
    });
    pPoll->start(1);
    // The notepads' Info opens the editor the program registered.
    ASSERT_TRUE(NOTEPAD_SERVICES::Get().EditMetadata);
    EXPECT_TRUE(NOTEPAD_SERVICES::Get().EditMetadata(path, false));
    delete pPoll;

    std::vector<std::string> statuses;
    // The peer numbers its requests from 1, so the loop includes RequestCount() itself. Only
    // putObject requests are kept; a login before them does not count as a status.
    for (int n = 1; n <= peer.RequestCount(); ++n)
        if (peer.Request(n).action.find("#putObject") != std::string::npos)
            statuses.push_back(peer.Request(n).args);
    ASSERT_EQ(statuses.size(), 1u) << "one status for one Save";
    // F7 is the id written into the clip's metadata before the start, so finding it here shows
    // that the editor read it back and passed it on to the service.
    EXPECT_THAT(statuses[0], HasSubstr(R"("ObjectID":"F7")"));
    EXPECT_THAT(statuses[0], HasSubstr("<status>UPDATED</status>"));
}

// A Web Publish line writes the station's site name and number into the description it drops
// for the capture service.
TEST_F(ServicesCompletenessTest, AWebPublishLineDescribesItsStoryWithTheStationsSiteRecord)
{
    // Opened for appending, so the station's section is added to whatever System.ini already holds
    // and does not replace it. This has to happen before Start().
    std::ofstream(Home("System/System.ini"), std::ios::binary | std::ios::app)
        << "[Station]\r\nSite Name=KXYZ Newsroom\r\nSite Number=12\r\n";
    PutUserSetting("Web Publish Automation Deck 1", "Import Source Path", Home("Stories/"));
    PutUserSetting("Web Publish Automation Deck 1", "Import In Path", Home("In/"));
    std::filesystem::create_directories(Home("Stories"));
    std::filesystem::create_directories(Home("In"));
    CTextFileHeader story;
    story.Slug = "FIRE";
    ASSERT_TRUE(story.WriteToPath(Home("Stories/fire.txt")));
    ASSERT_TRUE(Start());

    std::unique_ptr<CPlaylistCommand> pLine = CreatePlaylistCommand(CCommandWeb::kType);
    // A second, plain pointer to the line, because pLine is moved into the playlist below. Moving
    // a unique_ptr leaves the object where it is, so pWeb stays usable for as long as the playlist
    // keeps the line.
    auto* pWeb = dynamic_cast<CCommandWeb*>(pLine.get());
    ASSERT_NE(pWeb, nullptr) << "the program registers the Web Publish line";
    pWeb->m_strFilePath = "fire.txt";
    pWeb->m_strAlias = "NEWSDESK";
    pWeb->m_nCommand = 0;
    pWeb->m_nAction = CCommandWeb::kActionPublish;
    CPlaylist& playlist = Deck().Playlist();
    playlist.ReplaceLine(0, std::move(pLine));
    playlist.m_nCurrentCommand = 0;
    pWeb->m_bDone = 1;
    // Called directly, without waiting for the deck to reach the line, and the description is
    // looked for as soon as it returns.
    pWeb->Process(0);

    const std::vector<std::string> descriptions = FilesIn(Home("In/"), ".dat");
    // One line processed once must drop one description; a second .dat file in the folder would
    // fail here.
    ASSERT_EQ(descriptions.size(), 1u);
    std::vector<std::string> lines;
    std::istringstream text(Read(descriptions[0]));
    // getline splits at the line feed and leaves the carriage return, which is cut off: "12\r" has
    // it at 2 and becomes "12". A line without one is kept whole, since find() then gives npos.
    for (std::string line; std::getline(text, line);)
        lines.push_back(line.substr(0, line.find('\r')));
    // Asserted because lines[10], the eleventh line, is read below. The first line must carry the
    // Site Name and the eleventh the Site Number appended to System.ini above.
    ASSERT_GE(lines.size(), 11u);
    EXPECT_EQ(lines[0], "KXYZ Newsroom");
    EXPECT_EQ(lines[10], "12");
}

} // namespace
