/*
 * Shows three neighbouring playlist lines, the voice track in the middle, and plays, records and
 * auditions them through one pass object that holds the playing and recording state. Buttons and
 * shortcuts meet in OnCommand, which calls the pass and then refreshes the buttons. A timer that
 * runs only inside DoModal calls OnTick, which handles queued audio messages, steps the pass and
 * then redraws buttons, times and meters from its state. OnInitDialog has to set the three lines
 * before the first tick, and controls are found by id in maps that the constructor and BuildItem
 * fill.
 */
#include "recording/ui/CVoiceTrackDlg.h"

#include "audio/CPlayEngine.h"
#include "audio/IAudioObjectOwner.h"
#include "recording/VoiceTrackLines.h"
#include "recording/VoiceTrackTexts.h"
#include "recording/ui/CStoppingRecordingDlg.h"
#include "ui/controls/CColorEditCtrl.h"
#include "ui/controls/CVUCtrl.h"
#include "ui/controls/CXShadeButton2.h"
#include "ui/dialogs/DialogResult.h"
#include "ui/controls/WithControlId.h"

#include <fmt/printf.h>

#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMetaObject>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace
{
constexpr COLORREF kActiveColor = RGB(255, 255, 204);
// A COLORREF keeps blue in its high byte and red in its low one (0x00BBGGRR), so 0x0000FF below is
// red, not blue.
constexpr COLORREF kGreen = 0x00FF00;
constexpr COLORREF kMagenta = 0xFF00FF;
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kMeterColor = 0x00E000;

// The controls of one item's group; 0 where the group has none.
struct ITEM_CONTROLS
{
    const char* title;
    int nLine, nPath, nArtist, nDescription, nOutcue, nIntroType, nIntro, nOutroType, nOutro;
    int nInfoButton;
};

// Indexed by item number, so the rows must stay in the order first selection, voice track, second
// selection. The first has no intro controls and the second no outro controls.
const ITEM_CONTROLS kItems[kVoiceTrackItems] = {
    {"1st Selection", 1965, 2012, 2008, 2010, 2024, 0, 0, 1967, 1968, 2136},
    {"Voice Track", 1983, 2014, 2016, 2017, 2028, 1969, 1970, 1971, 1972, 2137},
    {"2nd Selection", 1984, 2022, 2018, 2020, 2030, 1977, 1979, 0, 0, 2138},
};

// Null for a type without a name: the text shown stays as it was.
const char* FadeTypeName(int nType)
{
    static const char* const names[] = {"None", "Fade", "Talk Over", "EOM"};
    // The range test comes before the lookup, so a type read from a damaged header cannot index
    // outside the table.
    return nType >= 0 && nType < 4 ? names[nType] : nullptr;
}

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// The recorder's end is awaited with the "Record Stopping" wait, at most kRecorderStopWaitMs.
bool WaitWithStoppingDialog(CAudioRecorder& recorder, QWidget* pParent)
{
    // A steady clock keeps the limit right even if the system time is changed during the wait.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRecorderStopWaitMs);
    CStoppingRecordingDlg wait(pParent);
    wait.m_watchedGone = [&recorder, giveUp] {
        return !recorder.IsThreadRunning() || std::chrono::steady_clock::now() >= giveUp;
    };
    wait.DoModal();
    // The wait can end by the thread's end, the time limit, ABORT or closing the window, so its
    // result is not used: the recorder is asked again. False means that it is still running.
    return !recorder.IsThreadRunning();
}
} // namespace

// The queue's first callback hands audio messages to the pass. The second posts a queued call, so
// Drain runs later on the dialog's own thread, whatever thread the callback is made on.
CVoiceTrackDlg::CVoiceTrackDlg(CVoiceTrackLines& lines, CIniCache& store, VOICE_TRACK_PASS_SERVICES services,
                               VOICE_TRACK_DEVICES devices, VOICE_TRACK_DLG_HOOKS hooks, QWidget* pParent)
    : QDialog(pParent), m_lines(lines), m_store(store), m_hooks(std::move(hooks)),
      m_audioQueue([this](unsigned nMessage, int nIdentifier) {
          // The pass is created after the queue and is already null while its reset() destroys it,
          // so a message handled at either time is dropped here.
          if (!m_pPass)
              return;
          if (nMessage == WM_AUDIO_FILL_OUT_BUF)
              m_pPass->OnFillBuffers(nIdentifier);
          else if (nMessage == WM_AUDIO_FILL_IN_BUF)
              m_pPass->StopChannel(nIdentifier);
      },
                   [this] { QMetaObject::invokeMethod(this, [this] { m_audioQueue.Drain(); }, Qt::QueuedConnection); }),
      m_pTimer(new QTimer(this))
{
    setWindowTitle("Voice Tracking");
    // Set whatever the caller passed in, since the pass has to report to this dialog's queue.
    services.pOwner = &m_audioQueue;
    // Only services that the caller left empty get a default, so a caller can replace the message
    // boxes and the recorder wait with its own.
    if (!services.ShowError)
        services.ShowError = [this](const std::string& text, const std::string& caption) { ShowError(text, caption); };
    if (!services.ShowWarning)
        services.ShowWarning = [this](const std::string& text, const std::string& caption) {
            if (m_hooks.ShowWarning)
                m_hooks.ShowWarning(text, caption);
            else
                QMessageBox::warning(this, Q(caption), Q(text));
        };
    // The saved voice track shows its new header at once, and its play line looks the file up
    // again, so that the deck's times follow the new length.
    services.OnVoiceTrackSaved = [this, saved = std::move(services.OnVoiceTrackSaved)] {
        // The caller's handler was moved into this lambda before the field was overwritten, so it
        // still runs, ahead of the refresh below.
        if (saved)
            saved();
        // The line number is read when the save happens, not when the lambda is made, so it is
        // right after moves to other voice tracks.
        m_lines.RefreshLine(m_nVoiceTrackLine);
        ShowItemTexts(kVoiceTrack, m_nVoiceTrackLine);
    };
    if (!services.WaitForRecorderEnd)
        services.WaitForRecorderEnd = [this](CAudioRecorder& recorder) { return WaitWithStoppingDialog(recorder, this); };
    // The services are moved into the pass here, so each default above has to be in place by now.
    m_pPass = std::make_unique<CVoiceTrackPass>(std::move(services), ReadVoiceTrackOptions(store),
                                                ReadVoiceTrackPassSettings(store), devices);

    auto* pLayout = new QVBoxLayout(this);
    auto* pGroups = new QHBoxLayout;
    for (int nItem = 0; nItem < kVoiceTrackItems; ++nItem)
    {
        auto* pGroup = new QGroupBox(kItems[nItem].title, this);
        BuildItem(nItem, pGroup);
        pGroups->addWidget(pGroup);
    }
    pLayout->addLayout(pGroups);

    struct BUTTON
    {
        int nId;
        const char* text;
        const char* key;
    };
    const BUTTON buttons[] = {
        {IDC_START_FIRST, "&1 Start 1st Selection", "1"}, {IDC_RECORD, "&2 Record VT", "2"},
        {IDC_START_SECOND, "&3 Start 2nd Selection", "3"}, {IDC_STOP_VT, "&4 Stop VT", "4"},
        {IDC_STOP, "5 &Stop", "5"}, {IDC_PLAY_VT, "F2  Play &VT", "F2"},
        {IDC_AUDITION_ALL, "F3  &Audition All", "F3"}, {IDC_PREVIOUS_VT, "F9  &Previous VT", "F9"},
        {IDC_NEXT_VT, "F10 &Next VT", "F10"}, {IDC_CHANGE_SECONDS, "Chan&ge", nullptr},
        {IDC_HELP, "&Help", nullptr}, {IDC_DONE, "&Done", nullptr},
    };
    auto* pButtons = new QGridLayout;
    int nColumn = 0;
    for (const BUTTON& button : buttons)
    {
        auto* pButton = WithControlId(new CXShadeButton2(this), button.nId);
        pButton->SetWindowText(button.text);
        connect(pButton, &QPushButton::clicked, this, [this, nId = button.nId] { OnCommand(nId); });
        // These keys call OnCommand directly and not through the button, so they also work while
        // the button is disabled. Conditions therefore have to be tested in OnCommand or in the
        // pass, not just shown by the button's state.
        if (button.key)
            connect(new QShortcut(QKeySequence(button.key), this), &QShortcut::activated, this,
                    [this, nId = button.nId] { OnCommand(nId); });
        m_buttons[button.nId] = pButton;
        // Six buttons to a row: the seventh, with nColumn at 6, goes to row 1, column 0.
        pButtons->addWidget(pButton, nColumn / 6, nColumn % 6);
        ++nColumn;
    }
    m_buttons[IDC_DONE]->setDefault(true);
    // "5 &Stop" takes Alt+S, so Alt+5 is a key of its own. The commands below have no condition,
    // but a disabled button ignores its Alt key (and Enter its default): while the button is
    // disabled these keys stand in for it.
    connect(new QShortcut(QKeySequence("Alt+5"), this), &QShortcut::activated, this, [this] { OnCommand(IDC_STOP); });
    const std::pair<int, const char*> keysWhileDisabled[] = {
        {IDC_PLAY_VT, "Alt+V"}, {IDC_AUDITION_ALL, "Alt+A"}, {IDC_HELP, "Alt+H"},
        {IDC_DONE, "Alt+D"},    {IDC_DONE, "Return"},        {IDC_DONE, "Enter"},
    };
    for (const auto& [nId, key] : keysWhileDisabled)
    {
        auto* pShortcut = new QShortcut(QKeySequence(key), this);
        connect(pShortcut, &QShortcut::activated, this, [this, nId = nId] { OnCommand(nId); });
        // Kept with its button's id so that UpdateButtons can switch the key opposite to the
        // button.
        m_keysWhileDisabled.emplace_back(nId, pShortcut);
    }
    pLayout->addLayout(pButtons);
    // Only connected here; DoModal starts the timer once the lines are set.
    connect(m_pTimer, &QTimer::timeout, this, &CVoiceTrackDlg::OnTick);
}

CVoiceTrackDlg::~CVoiceTrackDlg()
{
    // OnTick uses m_pPass without a test, so ticking ends first. Resetting the pass in the body,
    // not leaving it to member destruction, means that the queue and the dialog its services refer
    // to are still alive while it shuts down.
    m_pTimer->stop();
    // Every play stops; a recording still running is stopped and not saved.
    m_pPass.reset();
}

// Creates one item's controls and enters each in the map for its kind under its id; the display
// code later finds them only through these maps.
void CVoiceTrackDlg::BuildItem(int nItem, QWidget* pGroup)
{
    const ITEM_CONTROLS& ids = kItems[nItem];
    auto* pForm = new QFormLayout(pGroup);
    auto label = [&](int nId, const char* caption) {
        // An id of 0 gets no entry in m_labels, so a later SetText with 0 finds nothing and does
        // nothing. ShowItemTexts relies on this to treat the three items alike.
        if (nId == 0)
            return;
        auto* pLabel = WithControlId(new QLabel(pGroup), nId);
        pLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_labels[nId] = pLabel;
        pForm->addRow(caption, pLabel);
    };
    auto edit = [&](int nId, const char* caption) {
        auto* pEdit = WithControlId(new CColorEditCtrl(pGroup), nId);
        pEdit->setReadOnly(true);
        m_edits[nId] = pEdit;
        pForm->addRow(caption, pEdit);
    };
    label(ids.nLine, "Playlist line:");
    label(ids.nPath, "Filename:");
    label(ids.nArtist, "Artist:");
    label(ids.nDescription, "Description:");
    label(ids.nOutcue, "Outcue:");
    label(ids.nIntroType, "Intro Type:");
    label(ids.nIntro, "Intro:");
    label(ids.nOutroType, "Outro Type:");
    label(ids.nOutro, "Outro:");
    if (nItem == kFirstSelection)
    {
        label(IDC_SECONDS_TEXT, "");
        edit(IDC_FIRST_UNTIL_END, "Time Until End:");
        edit(IDC_FIRST_UNTIL_OUTRO, "Time Until Current Outro:");
    }
    else if (nItem == kVoiceTrack)
        edit(IDC_VT_LENGTH, "VT Length:");
    else
    {
        edit(IDC_SECOND_PLAYED, "Time Played:");
        edit(IDC_SECOND_INTRO_LEFT, "Time Left In Intro:");
    }
    auto* pMeters = new QHBoxLayout;
    for (int nSide = 0; nSide < 2; ++nSide)
    {
        // Left meter first, then right. The first item's ids run downwards (4053 is left, 4052
        // right), unlike the other two pairs.
        static const int meterIds[kVoiceTrackItems][2] = {{4053, 4052}, {4054, 4055}, {4056, 4057}};
        auto* pMeter = WithControlId(new CVUCtrl(pGroup), meterIds[nItem][nSide]);
        pMeter->setStyleSheet(QString("QProgressBar::chunk { background-color: %1; }").arg(ToQColor(kMeterColor).name()));
        // Two slots per item: the second selection (item 2) has its right meter at 2 * 2 + 1 = 5.
        // UpdateMeters uses the same formula.
        m_apMeters[nItem * 2 + nSide] = pMeter;
        pMeters->addWidget(pMeter);
    }
    pForm->addRow(pMeters);
    auto* pInfo = WithControlId(new CXShadeButton2(pGroup), ids.nInfoButton);
    pInfo->SetWindowText(nItem == 0 ? "Change In&fo" : nItem == 1 ? "Change &Info" : "Change Inf&o");
    connect(pInfo, &QPushButton::clicked, this, [this, nId = ids.nInfoButton] { OnCommand(nId); });
    m_buttons[ids.nInfoButton] = pInfo;
    pForm->addRow(pInfo);
}

void CVoiceTrackDlg::OnInitDialog()
{
    const int nLines = m_lines.LineCount();
    // Held between 1 and LineCount, and at 1 for an empty list, so the first selection's line is
    // never negative. With 10 lines, 0 becomes 1 with neighbours 0 and 2, and 15 becomes 10 with
    // neighbours 9 and 11.
    m_nVoiceTrackLine = std::max(1, std::min(m_nVoiceTrackLine, nLines));
    m_nFirstLine = m_nVoiceTrackLine - 1;
    m_nSecondLine = m_nVoiceTrackLine + 1;
    UpdateDisplay();
    ShowSeconds();
    // One step by hand, so that times, meters and button states are right before the window
    // appears.
    OnTick();
}

int CVoiceTrackDlg::DoModal()
{
    OnInitDialog();
    m_pTimer->start(kTimerPeriodMs);
    const int nResult = exec();
    m_pTimer->stop();
    // Only accept(), which OnDone calls, gives IDOK; Esc and the window frame give IDCANCEL.
    return nResult == QDialog::Accepted ? IDOK : IDCANCEL;
}

// Looks among the labels first and then the edits; an id in neither map gives an empty string.
std::string CVoiceTrackDlg::TextOf(int nId) const
{
    if (auto it = m_labels.find(nId); it != m_labels.end())
        return it->second->text().toStdString();
    if (auto it = m_edits.find(nId); it != m_edits.end())
        return it->second->text().toStdString();
    return {};
}

void CVoiceTrackDlg::SetText(int nId, const std::string& text)
{
    if (auto it = m_labels.find(nId); it != m_labels.end())
        it->second->setText(Q(text));
    else if (auto edit = m_edits.find(nId); edit != m_edits.end())
        edit->second->setText(Q(text));
}

void CVoiceTrackDlg::ShowError(const std::string& text, const std::string& caption) const
{
    if (m_hooks.ShowError)
    {
        m_hooks.ShowError(text, caption);
        return;
    }
    // A message box needs a non-const parent, hence the cast in this const method.
    QMessageBox box(QMessageBox::Critical, Q(caption), Q(text), QMessageBox::Ok, const_cast<CVoiceTrackDlg*>(this));
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void CVoiceTrackDlg::ShowSeconds()
{
    // The width of 2 pads a single digit with a space: 5 is shown as " 5".
    SetText(IDC_SECONDS_TEXT, fmt::sprintf("Start playing %2d seconds before the end.", m_pPass->m_nSecondsToPlay));
}

void CVoiceTrackDlg::ShowItem(int nItem, int nLine)
{
    // The pass takes the file first, because ShowItemTexts reads the path and header back from the
    // pass and not from the playlist.
    m_pPass->SetItem(nItem, m_lines.ItemPath(nLine, nItem == kVoiceTrack));
    ShowItemTexts(nItem, nLine);
}

void CVoiceTrackDlg::ShowItemTexts(int nItem, int nLine)
{
    const ITEM_CONTROLS& ids = kItems[nItem];
    // Null when the pass has no header for the item; the header texts are then emptied and both
    // fade types count as kFadeNone.
    const auto pHeader = m_pPass->Header(nItem);
    SetText(ids.nLine, fmt::sprintf("%d", nLine));
    SetText(ids.nPath, m_pPass->ItemPath(nItem));
    SetText(ids.nArtist, pHeader ? pHeader->Artist : "");
    SetText(ids.nDescription, pHeader ? pHeader->Description : "");
    SetText(ids.nOutcue, pHeader ? pHeader->OutCue : "");
    if (const char* name = FadeTypeName(pHeader ? pHeader->IntroType : kFadeNone))
        SetText(ids.nIntroType, name);
    SetText(ids.nIntro, pHeader ? pHeader->IntroTime : "");
    if (const char* name = FadeTypeName(pHeader ? pHeader->OutroType : kFadeNone))
        SetText(ids.nOutroType, name);
    SetText(ids.nOutro, pHeader ? pHeader->OutroTime : "");
}

// ShowItem also sets the items in the pass anew, so this is for a change of lines or of file
// information, not for a mere repaint.
void CVoiceTrackDlg::UpdateDisplay()
{
    ShowItem(kFirstSelection, m_nFirstLine);
    ShowItem(kVoiceTrack, m_nVoiceTrackLine);
    ShowItem(kSecondSelection, m_nSecondLine);
}

void CVoiceTrackDlg::OnCommand(int nId)
{
    CVoiceTrackPass& pass = *m_pPass;
    switch (nId)
    {
    case IDC_START_FIRST: pass.StartFirstSelection(); break;
    case IDC_RECORD: pass.StartRecording(); break;
    case IDC_START_SECOND: pass.StartSecondSelection(); break;
    case IDC_STOP_VT: pass.StopVoiceTrack(); break;
    case IDC_STOP: pass.StopAll(); break;
    case IDC_PLAY_VT: pass.PlayVoiceTrack(); break;
    case IDC_AUDITION_ALL: pass.AuditionAll(); break;
    case IDC_PREVIOUS_VT:
        // Tested again here because F9 and F10 arrive even while their buttons are disabled. A
        // search result is one less than the voice track's line: with the voice track at 5 the
        // current result is 4, so the search back is given 3 and the search forward 5, and both
        // pass over the current track.
        if (pass.CanMoveOrEdit())
            MoveTo(m_lines.FindPreviousVoiceTrackLine(m_nVoiceTrackLine - 2));
        break;
    case IDC_NEXT_VT:
        if (pass.CanMoveOrEdit())
            MoveTo(m_lines.FindNextVoiceTrackLine(m_nVoiceTrackLine, false));
        break;
    case IDC_CHANGE_SECONDS: ChangeSeconds(); break;
    case IDC_INFO_FIRST:
    case IDC_INFO_VT:
    case IDC_INFO_SECOND:
        // The subtraction turns the button's id into an item number, so the three ids must be
        // consecutive and in item order: 2136, 2137 and 2138 give 0, 1 and 2. The display is
        // reloaded only if the editor reports a change.
        if (m_hooks.EditInfo && m_hooks.EditInfo(pass.ItemPath(nId - IDC_INFO_FIRST)))
            UpdateDisplay();
        break;
    case IDC_HELP:
        if (m_hooks.ShowHelp)
            m_hooks.ShowHelp("VoiceTrackDlg");
        break;
    case IDC_DONE: OnDone(); break;
    default: break;
    }
    // Refreshed at once, without waiting for the next tick. This also runs after OnDone, since
    // accept() ends exec() but leaves the dialog and its pass in place.
    UpdateButtons();
}

void CVoiceTrackDlg::MoveTo(int nFound)
{
    // A negative result means that the search found nothing; the three lines stay as they were.
    if (nFound < 0)
    {
        ShowError("There are no more Voice Tracks to modify.\nIf you wish to insert additional tracks,\nthen exit the "
                  "Voice Tracking screen,\nscroll to the line where you wish it to be\nand start the Voice Tracking "
                  "screen again.",
                  "Error");
        return;
    }
    m_nVoiceTrackLine = nFound + 1;
    m_nFirstLine = nFound;
    m_nSecondLine = nFound + 2;
    UpdateDisplay();
    if (m_hooks.SelectLine)
        m_hooks.SelectLine(nFound);
}

void CVoiceTrackDlg::ChangeSeconds()
{
    // A copy is edited, so cancelling leaves the pass with its old value.
    int nSeconds = m_pPass->m_nSecondsToPlay;
    bool bOk = false;
    if (m_hooks.AskSeconds)
        bOk = m_hooks.AskSeconds(nSeconds);
    else
    {
        CVoiceTrackSecondsDlg dialog(this);
        dialog.m_nSeconds = nSeconds;
        dialog.m_showHelp = m_hooks.ShowHelp;
        bOk = dialog.DoModal() == IDOK;
        nSeconds = dialog.m_nSeconds;
    }
    if (!bOk)
        return;
    m_pPass->m_nSecondsToPlay = nSeconds;
    ShowSeconds();
}

void CVoiceTrackDlg::OnDone()
{
    // A recording still running is kept, as "Stop VT" would keep it.
    m_pPass->SaveVoiceTrack();
    // The options and the number of seconds are stored only on this way out; closing by Esc or the
    // window frame drops a changed number.
    StoreVoiceTrackDone(m_store, m_pPass->m_options, m_pPass->m_nSecondsToPlay);
    if (m_pPass->IsAnyPlaying())
        m_pPass->StopAll();
    accept();
}

// True means that the dialog may close. Without a recording nothing is asked. "No" also returns
// true and leaves the recorder running, for the destructor to stop without saving.
bool CVoiceTrackDlg::ConfirmClose()
{
    if (!m_pPass->IsRecording())
        return true;
    const std::string text = "A voice track is being recorded.\nDo you want to stop and save it before closing?";
    int nAnswer = IDCANCEL;
    if (m_hooks.AskYesNoCancel)
        nAnswer = m_hooks.AskYesNoCancel(text, "Voice Tracking");
    else
    {
        const auto answer = QMessageBox::question(this, "Voice Tracking", Q(text),
                                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        nAnswer = answer == QMessageBox::Yes ? IDYES : answer == QMessageBox::No ? IDNO : IDCANCEL;
    }
    if (nAnswer == IDCANCEL)
        return false;
    if (nAnswer == IDYES)
        m_pPass->SaveVoiceTrack();
    return true;
}

void CVoiceTrackDlg::reject()
{
    // Esc comes this way, so a running recording is asked about before the dialog goes.
    if (ConfirmClose())
        QDialog::reject();
}

void CVoiceTrackDlg::closeEvent(QCloseEvent* pEvent)
{
    // Accepting hides the dialog, which ends exec() with its result still 0, so DoModal returns
    // IDCANCEL. QDialog's own closeEvent is not called, because it would go through reject() and,
    // after a "No", ask the same question again.
    if (ConfirmClose())
        pEvent->accept();
    else
        pEvent->ignore();
}

void CVoiceTrackDlg::OnTick()
{
    // Waiting messages are handled before the pass is stepped, and the display is updated last, so
    // that it shows the state after both.
    m_audioQueue.Drain();
    m_pPass->OnTick();
    UpdateButtons();
    UpdateTimes();
    UpdateMeters();
}

void CVoiceTrackDlg::UpdateTimes()
{
    CVoiceTrackPass& pass = *m_pPass;
    const int64_t now = static_cast<int64_t>(pass.Now());
    const auto pFirst = pass.Header(kFirstSelection);
    // The setting is in seconds while the headers and channels count in milliseconds: 10 becomes
    // 10000.
    const int nSecondsMs = pass.m_nSecondsToPlay * 1000;
    if (!pFirst)
        SetText(IDC_FIRST_UNTIL_OUTRO, " ");
    else if (const tagPLAY_FILE* pChannel = pass.Channel(kFirstSelection))
    {
        // Both countdowns stop at 0. With the end at 100000, an outro of 3000 and now at 92000,
        // 5000 ms remain until the outro and 8000 until the end.
        SetText(IDC_FIRST_UNTIL_OUTRO,
                FormatSecondsTenths(std::max<int64_t>(0, pChannel->n64EndingTimeMS - pChannel->nOutroTime - now)));
        SetText(IDC_FIRST_UNTIL_END, FormatSecondsTenths(std::max<int64_t>(0, pChannel->n64EndingTimeMS - now)));
    }
    else
    {
        // While the item is not playing, the values are those its countdowns would start from: 10
        // seconds and an outro of 3000 ms give 7000 until the outro and 10000 until the end.
        SetText(IDC_FIRST_UNTIL_OUTRO, FormatSecondsTenths(nSecondsMs - pFirst->OutroMs));
        SetText(IDC_FIRST_UNTIL_END, FormatSecondsTenths(nSecondsMs));
    }

    const auto pVoice = pass.Header(kVoiceTrack);
    const tagPLAY_FILE* pVoicePlay = pass.Channel(kVoiceTrack);
    // Recording is tested first and counts up from its start; playback counts down what is left. A
    // track of 12000 ms started at 50000 shows 8000 at 54000, and its full length while its start
    // time is still ahead.
    if (pass.IsRecording())
        SetText(IDC_VT_LENGTH, FormatSecondsTenths(now - static_cast<int64_t>(pass.RecordingStartTick())));
    else if (pVoicePlay && pVoice)
        SetText(IDC_VT_LENGTH, FormatSecondsTenths(now >= pVoicePlay->n64StartTimeMS
                                                       ? pVoice->LengthInMS - (now - pVoicePlay->n64StartTimeMS)
                                                       : pVoice->LengthInMS));
    else
        SetText(IDC_VT_LENGTH, pVoice ? FormatSecondsTenths(pVoice->LengthInMS) : "");

    const auto pSecond = pass.Header(kSecondSelection);
    const tagPLAY_FILE* pSecondPlay = pass.Channel(kSecondSelection);
    if (!pSecond)
    {
        SetText(IDC_SECOND_PLAYED, "");
        SetText(IDC_SECOND_INTRO_LEFT, "");
    }
    else if (pSecondPlay && now >= pSecondPlay->n64StartTimeMS)
    {
        // Time played counts up while the intro counts down and stops at 0: an intro of 8000 shows
        // 5000 after 3000 ms and 0 after 9000.
        const int64_t played = now - pSecondPlay->n64StartTimeMS;
        SetText(IDC_SECOND_PLAYED, FormatSecondsTenths(played));
        SetText(IDC_SECOND_INTRO_LEFT, FormatSecondsTenths(std::max<int64_t>(0, pSecond->IntroMs - played)));
    }
    else
    {
        // Also reached when the item has a channel but its start time is still ahead, so it shows
        // its full intro until it is heard.
        SetText(IDC_SECOND_PLAYED, "0");
        SetText(IDC_SECOND_INTRO_LEFT, FormatSecondsTenths(pSecond->IntroMs));
    }

    // The countdown of the item that is on is lit.
    auto light = [this](int nId, bool bActive) {
        // The map is indexed without a test, so only ids that BuildItem has created may be passed.
        // The unlit colour is read from the palette each time and so follows a change of it.
        m_edits[nId]->SetBkColor(bActive ? kActiveColor : FromQColor(palette().color(QPalette::Button)));
    };
    light(IDC_FIRST_UNTIL_OUTRO, pass.IsPlaying(kFirstSelection));
    light(IDC_VT_LENGTH, pass.IsRecording() || pass.IsPlaying(kVoiceTrack));
    light(IDC_SECOND_INTRO_LEFT, pass.IsPlaying(kSecondSelection));
}

void CVoiceTrackDlg::UpdateMeters()
{
    CVoiceTrackPass& pass = *m_pPass;
    for (int nItem = 0; nItem < kVoiceTrackItems; ++nItem)
    {
        // Starting from 0 lets the meters fall back when an item stops. A channel's levels are
        // read only with a device slot of 0 or more; failing that, the voice track shows the
        // recorder's peaks while recording.
        int levels[2] = {0, 0};
        if (const tagPLAY_FILE* pChannel = pass.Channel(nItem); pChannel && pChannel->nDeviceSlot >= 0)
        {
            levels[0] = pass.Engine().GetLeftLevel(pChannel->nDeviceSlot);
            levels[1] = pass.Engine().GetRightLevel(pChannel->nDeviceSlot);
        }
        else if (nItem == kVoiceTrack && pass.IsRecording() && pass.Recorder())
        {
            levels[0] = pass.Recorder()->m_nPeakLeft;
            levels[1] = pass.Recorder()->m_nPeakRight;
        }
        for (int nSide = 0; nSide < 2; ++nSide)
        {
            const int n = nItem * 2 + nSide;
            // Only a changed level reaches the control, which spares six repaints a tick while
            // nothing sounds.
            if (levels[nSide] == m_anLastLevels[n])
                continue;
            m_anLastLevels[n] = levels[nSide];
            m_apMeters[n]->SetLevel(levels[nSide]);
        }
    }
}

void CVoiceTrackDlg::UpdateButtons()
{
    CVoiceTrackPass& pass = *m_pPass;
    const bool bIdle = pass.CanMoveOrEdit();
    // These all follow one condition. Each id must already be in m_buttons, since indexing a
    // missing one would add a null pointer and then use it.
    for (int nId : {IDC_PLAY_VT, IDC_CHANGE_SECONDS, IDC_AUDITION_ALL, IDC_DONE, IDC_HELP, IDC_PREVIOUS_VT, IDC_NEXT_VT,
                    IDC_INFO_FIRST, IDC_INFO_VT, IDC_INFO_SECOND})
        m_buttons[nId]->setEnabled(bIdle);
    auto shade = [this](int nId, bool bEnabled, COLORREF color) {
        CXShadeButton2* pButton = m_buttons[nId];
        pButton->setEnabled(bEnabled);
        pButton->SetShade(0, 0, 10, bEnabled ? 100 : 0, color);
    };
    shade(IDC_START_FIRST, pass.CanStartFirstSelection(), kGreen);
    shade(IDC_RECORD, pass.CanRecord(), kMagenta);
    shade(IDC_START_SECOND, pass.CanStartSecondSelection(), kGreen);
    // One button ends either the recording or the playback of the voice track, so it is enabled
    // for both.
    shade(IDC_STOP_VT, pass.IsRecording() || pass.IsPlaying(kVoiceTrack), kRed);
    // The button follows the second selection alone, but the keys 5 and Alt+5 reach StopAll
    // whatever its state.
    shade(IDC_STOP, pass.IsPlaying(kSecondSelection), kRed);
    // Comes last, as it reads the states set above. If a key and its button were both enabled, Qt
    // would find Alt+V ambiguous and run neither.
    for (const auto& [nId, pShortcut] : m_keysWhileDisabled)
        pShortcut->setEnabled(!m_buttons[nId]->isEnabled());
}
