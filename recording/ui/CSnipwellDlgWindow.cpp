/*
 * Puts a window around the clip recorder's engine, CSnipwellDlg, which holds the settings, the
 * recording state and the texts to display. A timer steps the engine, and ShowDisplay copies its
 * display to the controls. Commands from buttons and menu meet in OnCommand, which calls the
 * engine or a set-up method. The engine reaches back through callbacks that WithWindowServices
 * fills in, for questions, the save dialog and the ten-deck view. Closing goes through TryClose,
 * where the engine may refuse.
 */
#include "recording/ui/CSnipwellDlgWindow.h"

#include "players/C10DeckModel.h"
#include "players/ui/C10DeckView.h"
#include "recording/ui/CStoppingRecordingDlg.h"
#include "ui/controls/CVUCtrl.h"
#include "ui/controls/CXColorStatic.h"
#include "ui/controls/CXShadeButton2.h"
#include "ui/ColorRef.h"
#include "ui/controls/WithControlId.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <fmt/format.h>

namespace
{
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kGrey = RGB(224, 224, 224);
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
// The Record button's caption until the first recording, and then as recording comes and goes.
constexpr const char* kFirstRecordCaption = "&Record - R";
constexpr const char* kRecordCaption = "Record - &R";
constexpr const char* kRecordingCaption = "Recording - &R";
// A pixel more than the caption's advance: a disabled caption is drawn twice, one pixel apart.
constexpr int kCaptionSlack = 1;

// The buttons share the window's width, however narrow the window is placed.
template <typename Button>
Button* Narrowable(Button* pButton)
{
    // Ignored makes the layout disregard the caption's width, so the buttons can shrink and share
    // the row. A lower limit exists only where a minimum width is set afterwards, as
    // KeepCaptionsWhole does.
    pButton->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return pButton;
}

// The room a button keeps beside its caption: a shaded button's focus margin, or the style's
// frame and margin for another.
int CaptionRoom(QPushButton* pButton)
{
    // The button's width less its caption rectangle leaves the margins on both sides, to which the
    // slack is added.
    if (auto* pShaded = qobject_cast<CXShadeButton2*>(pButton))
        return pShaded->width() - pShaded->GetCaptionRect().width() + kCaptionSlack;
    QStyleOptionButton option;
    option.initFrom(pButton);
    // With contents of size 0 by 0 the style returns only what it puts around a caption.
    return pButton->style()->sizeFromContents(QStyle::CT_PushButton, &option, QSize(0, 0), pButton).width();
}

// A button of the crowded top row: a slightly smaller font, and never narrower than the widest
// line of any caption it shows with the room beside it, so that sharing the row never cuts a
// caption off.
void KeepCaptionsWhole(QPushButton* pButton, const QStringList& captions)
{
    QFont font = pButton->font();
    // Two points smaller but not below 6: 9 becomes 7 and 7 becomes 6. A font set in pixels
    // reports -1 as its point size and also ends at 6.
    font.setPointSizeF(std::max(6.0, font.pointSizeF() - 2));
    pButton->setFont(font);
    // A shaded button paints with its own font.
    if (auto* pShaded = qobject_cast<CXShadeButton2*>(pButton))
        pShaded->SetLogFont(&font);
    const QFontMetrics metrics(font);
    int nWidest = 0;
    // The & only marks the shortcut letter and takes no room, and the lines stand one above the
    // other. "Snipwell-&1\nLast 30 Secs" is therefore measured as "Snipwell-1" and "Last 30 Secs",
    // and the wider one counts.
    for (const QString& caption : captions)
        for (const QString& line : QString(caption).remove('&').split('\n'))
            nWidest = std::max(nWidest, metrics.horizontalAdvance(line));
    pButton->setMinimumWidth(nWidest + CaptionRoom(pButton));
}

void Shade(CXShadeButton2* pButton, COLORREF colour)
{
    pButton->SetShade(6, 0, 20, 50, colour);
    pButton->update();
}

int PresetId(int nButton)
{
    // Preset A has an ID of its own, and B to J follow each other from ID_PRESET_B: button 1 is
    // ID_PRESET_B and button 9 is ID_PRESET_B + 8. OnCommand does the reverse, so the two must
    // change together.
    return nButton == 0 ? CSnipwellDlgWindow::ID_PRESET_A : CSnipwellDlgWindow::ID_PRESET_B + nButton - 1;
}

int ClipId(int nClip)
{
    // Clip 0 is the button for everything, with its own ID; clips 1 to 4 count up from ID_CLIP_1,
    // so clip 3 is ID_CLIP_1 + 2.
    return nClip == 0 ? CSnipwellDlgWindow::ID_CLIP_ALL : CSnipwellDlgWindow::ID_CLIP_1 + nClip - 1;
}

// The save dialog of the clip recorder's requests: Qt's own, so that it behaves the same on
// every desktop.
std::optional<std::string> RunSaveAs(QWidget* pParent, const SNIPWELL_SAVE_AS& request)
{
    QFileDialog dialog(pParent, QString::fromStdString(request.strTitle), QString::fromStdString(request.strFolder));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The option is worded the other way round from the request: no prompt wanted means
    // DontConfirmOverwrite is on.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.bOverwritePrompt);
    dialog.setNameFilter("Wave Files (*.wav)");
    dialog.setDefaultSuffix(QString::fromStdString(request.strDefaultExtension));
    dialog.selectFile(QString::fromStdString(request.strName));
    // No value stands for Cancel, so a caller can tell it from a chosen path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}
} // namespace

// The device list, ShellOpen and TickMs have to be copied before services is moved into the
// engine. Members are initialised in the order the class declares them, not in the order written
// here, so the three must be declared ahead of m_pEngine.
CSnipwellDlgWindow::CSnipwellDlgWindow(SNIPWELL_SERVICES services, SNIPWELL_WINDOW_HOOKS hooks, QWidget* pParent)
    : QDialog(pParent), m_hooks(std::move(hooks)), m_inputDevices(services.paths.inputDevices),
      m_shellOpen(services.ShellOpen), m_tickMs(services.TickMs), m_pEngine(std::make_unique<CSnipwellDlg>(WithWindowServices(std::move(services)))),
      m_pTimer(new QTimer(this))
{
    // Qt deletes the window once a close is accepted, so it has to be created with new and must
    // not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    // CreateControls reads the engine's settings for the captions, and ApplyPresetsEnabled needs
    // the buttons it makes. The direct call of OnTimer at the end fills the display at once
    // instead of after the first period.
    CreateControls();
    CreateMenu();
    ApplyPresetsEnabled();
    m_pTimer->setInterval(kTimerPeriodMs);
    connect(m_pTimer, &QTimer::timeout, this, &CSnipwellDlgWindow::OnTimer);
    m_pTimer->start();
    OnTimer();
}

// Defined here because unique_ptr needs the complete CSnipwellDlg type to delete the engine.
CSnipwellDlgWindow::~CSnipwellDlgWindow() = default;

// Fills in only the callbacks the caller left empty, so a caller can supply its own answers in
// place of dialogs. The lambdas capture this, and the engine that holds them is owned by the
// window. Nothing here runs them, which matters because the window is still being constructed at
// this point.
SNIPWELL_SERVICES CSnipwellDlgWindow::WithWindowServices(SNIPWELL_SERVICES services)
{
    if (!services.Message)
        services.Message = [this](const std::string& text, const std::string& caption) {
            QMessageBox::warning(this, QString::fromStdString(caption), QString::fromStdString(text));
        };
    if (!services.AskYesNoCancel)
        services.AskYesNoCancel = [this](const std::string& text, const std::string& caption) {
            const auto answer = QMessageBox::question(this, QString::fromStdString(caption), QString::fromStdString(text),
                                                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            // Anything but Yes or No counts as Cancel, which includes closing the box with Esc.
            return answer == QMessageBox::Yes ? SnipwellAnswer::Yes
                   : answer == QMessageBox::No ? SnipwellAnswer::No
                                               : SnipwellAnswer::Cancel;
        };
    if (!services.AskOkCancel)
        services.AskOkCancel = [this](const std::string& text, const std::string& caption) {
            return QMessageBox::question(this, QString::fromStdString(caption), QString::fromStdString(text),
                                         QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
        };
    if (!services.SaveAs)
        services.SaveAs = [this](const SNIPWELL_SAVE_AS& request) { return RunSaveAs(this, request); };
    if (!services.RunStoppingWait)
        services.RunStoppingWait = [this](std::function<bool()> gone) {
            CStoppingRecordingDlg dialog(this);
            // The test for the end of the recording has to be in place before DoModal starts the
            // wait.
            dialog.m_watchedGone = std::move(gone);
            return dialog.DoModal();
        };
    // Set without a check, unlike the others: a FindTenDeck given by the caller is replaced by the
    // window's own lookup.
    services.FindTenDeck = [this] { return FindTenDeck(); };
    return services;
}

// Asks the hook again at each call. Without a hook or a view the result is empty; otherwise it
// holds raw pointers into the view, also inside the refresh lambda, so it must not be kept longer
// than the view lives.
SNIPWELL_TENDECK CSnipwellDlgWindow::FindTenDeck()
{
    C10DeckView* pView = m_hooks.FindTenDeckView ? m_hooks.FindTenDeckView() : nullptr;
    if (!pView)
        return {};
    return {&pView->Model(), &pView->PresetEngine(), [pView] { pView->update(); }};
}

void CSnipwellDlgWindow::CreateControls()
{
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(CreateRecordRow());
    pLayout->addLayout(CreateMeters());
    pLayout->addLayout(CreatePresetRow());
    m_pStatus = WithControlId(new QLabel(this), IDC_STATUS);
    // A long status text would otherwise raise the window's minimum width.
    m_pStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    pLayout->addWidget(m_pStatus);
    // Connected once the rows exist. The clicks carry the same IDs as the menu entries, so both
    // end in the same branch of OnCommand.
    connect(m_pRecord, &QPushButton::clicked, this, [this] { OnCommand(ID_RECORD); });
    connect(m_pStop, &QPushButton::clicked, this, [this] { OnCommand(ID_STOP); });
    connect(m_pChangePresets, &QPushButton::clicked, this, [this] { OnCommand(ID_CHANGE_PRESETS); });
}

QLayout* CSnipwellDlgWindow::CreateRecordRow()
{
    auto* pTop = new QHBoxLayout;
    pTop->setSpacing(2);
    m_pRecord = Narrowable(WithControlId(new CXShadeButton2(this), ID_RECORD));
    m_pRecord->setText(kFirstRecordCaption);
    Shade(m_pRecord, kMagenta);
    m_pStop = Narrowable(WithControlId(new CXShadeButton2(this), ID_STOP));
    m_pStop->setText("&Stop - S");
    Shade(m_pStop, kGrey);
    pTop->addWidget(m_pRecord);
    pTop->addWidget(m_pStop);
    const SNIPWELL_SETTINGS& settings = m_pEngine->Settings();
    for (int i = 0; i < kSnipwellClipCount; ++i)
    {
        CXShadeButton2* pClip = Narrowable(WithControlId(new CXShadeButton2(this, BS_PUSHBUTTON | BS_MULTILINE), ClipId(i)));
        // The captions are set here only; a length changed later shows from the next opening.
        pClip->setText(i == 0 ? QString("Snipwell-All")
                              : QString::fromStdString(fmt::format("Snipwell-&{}\nLast {} Secs", i, settings.anClipSeconds[i])));
        Shade(pClip, kGreen);
        m_clipButtons[i] = pClip;
        connect(pClip, &QPushButton::clicked, this, [this, i] { OnCommand(ClipId(i)); });
    }
    // Button 0, the one for everything, is created first but placed last in the row.
    for (int i : {1, 2, 3, 4, 0})
        pTop->addWidget(m_clipButtons[i]);
    // Room for the clip buttons' two lines.
    for (CXShadeButton2* pButton : {m_pRecord, m_pStop, m_clipButtons[0], m_clipButtons[1], m_clipButtons[2],
                                    m_clipButtons[3], m_clipButtons[4]})
        pButton->setMinimumHeight(2 * pButton->fontMetrics().height() + 12);
    auto* pVar = Narrowable(WithControlId(new QPushButton("Snipwell - &Var", this), ID_VAR));
    pTop->addWidget(pVar);
    // Measured for all three captions, because ShowRecordingState changes the text later while the
    // minimum width stays as set here.
    KeepCaptionsWhole(m_pRecord, {kFirstRecordCaption, kRecordCaption, kRecordingCaption});
    KeepCaptionsWhole(m_pStop, {m_pStop->text()});
    for (CXShadeButton2* pClip : m_clipButtons)
        KeepCaptionsWhole(pClip, {pClip->text()});
    KeepCaptionsWhole(pVar, {pVar->text()});
    return pTop;
}

QLayout* CSnipwellDlgWindow::CreateMeters()
{
    auto* pMeters = new QGridLayout;
    m_pRecordTime = WithControlId(new CXColorStatic(this), IDC_RECORD_TIME);
    m_pRecordTime->SetFont("Courier New", 20, 800, false);
    m_pRecordTime->SetBackgroundColor(RGB(0, 0, 0), false);
    m_pRecordTime->SetTextColor(kGreen, false);
    m_pRecordTime->SetWindowText("00:00:00");
    // Measured in the control's own font, which is why SetFont comes first, so that the running
    // time does not change the layout.
    m_pRecordTime->setMinimumWidth(QFontMetrics(m_pRecordTime->GetOwnFont()).horizontalAdvance("00:00:00") + 8);
    m_pVuLeft = WithControlId(new CVUCtrl(this), IDC_VU_LEFT);
    m_pVuRight = WithControlId(new CVUCtrl(this), IDC_VU_RIGHT);
    for (CVUCtrl* pVu : {m_pVuLeft, m_pVuRight})
        pVu->setStyleSheet("QProgressBar::chunk { background-color: rgb(0,224,0); }");
    pMeters->addWidget(m_pRecordTime, 0, 0, 2, 1);
    pMeters->addWidget(new QLabel("Realtime Recording VU", this), 0, 1, 1, 2);
    pMeters->addWidget(new QLabel("Left", this), 1, 1);
    pMeters->addWidget(m_pVuLeft, 1, 2);
    pMeters->addWidget(new QLabel("Right", this), 2, 1);
    pMeters->addWidget(m_pVuRight, 2, 2);
    return pMeters;
}

QLayout* CSnipwellDlgWindow::CreatePresetRow()
{
    auto* pPresets = new QHBoxLayout;
    for (int i = 0; i < 10; ++i)
    {
        CXShadeButton2* pPreset = Narrowable(WithControlId(new CXShadeButton2(this), PresetId(i)));
        // 'A' + i gives the letters A to J; ShowPresets replaces them as soon as the engine's
        // captions differ from those last shown.
        pPreset->setText(QString(QChar('A' + i)));
        pPreset->m_pCallback = this;
        // The right-click callback gets this index, 0 to 9, and not the control ID that the left
        // click sends to OnCommand.
        pPreset->m_nCallbackId = i;
        m_presetButtons[i] = pPreset;
        connect(pPreset, &QPushButton::clicked, this, [this, i] { OnCommand(PresetId(i)); });
        pPresets->addWidget(pPreset);
    }
    // The letters need little room; the caption here keeps the width it needs.
    m_pChangePresets = WithControlId(new CXShadeButton2(this), ID_CHANGE_PRESETS);
    m_pChangePresets->setText("Change Presets");
    m_pChangePresets->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    const QFontMetrics caption(m_pChangePresets->GetCaptionFont());
    // Measured with the font the button paints its caption with, plus the margins around it.
    m_pChangePresets->setMinimumWidth(caption.horizontalAdvance("Change Presets") + CaptionRoom(m_pChangePresets));
    Shade(m_pChangePresets, kGrey);
    pPresets->addWidget(m_pChangePresets);
    m_pPresetTime = WithControlId(new QLabel("00:00:00", this), IDC_PRESET_TIME);
    pPresets->addWidget(m_pPresetTime);
    return pPresets;
}

void CSnipwellDlgWindow::CreateMenu()
{
    auto* pMenuBar = new QMenuBar(this);
    layout()->setMenuBar(pMenuBar);
    // Adds one entry that sends its ID to OnCommand. The ID is kept as the action's data, and the
    // action goes into m_actions, where FindAction looks for it; an entry added without this
    // helper could not be enabled or disabled by ShowDisplay.
    auto add = [this](QMenu* pMenu, const char* text, int nId, QKeySequence key = {}) {
        QAction* pAction = pMenu->addAction(QString(text).section('\t', 0, 0));
        pAction->setData(nId);
        pAction->setObjectName(QString::number(nId));
        if (!key.isEmpty())
            pAction->setShortcut(key);
        connect(pAction, &QAction::triggered, this, [this, nId] { OnCommand(nId); });
        m_actions.push_back(pAction);
    };
    QMenu* pRecord = pMenuBar->addMenu("&Record");
    add(pRecord, "Record", ID_RECORD);
    add(pRecord, "Stop", ID_STOP);
    add(pRecord, "Open Last Master Recording File", ID_OPEN_LAST_MASTER);
    QMenu* pClip = pMenuBar->addMenu("&Clip");
    // The bare keys 1 to 4 save the clips. The formatted text is a temporary, but it lives until
    // add returns, and add has made a QString of it by then.
    for (int i = 1; i <= 4; ++i)
        add(pClip, fmt::format("Clip&{}", i).c_str(), ClipId(i), QKeySequence(QString::number(i)));
    QMenu* pSetup = pMenuBar->addMenu("&Setup");
    add(pSetup, "Select Record &Device", ID_SELECT_DEVICE);
    add(pSetup, "Configure &Master Record File", ID_CONFIGURE_MASTER);
    add(pSetup, "Configure Clip A&ll Button", ID_CONFIGURE_CLIP_ALL);
    add(pSetup, "Configure Clip Button&1", ID_CONFIGURE_CLIP_1);
    add(pSetup, "Configure Clip Button&2", ID_CONFIGURE_CLIP_2);
    add(pSetup, "Configure Clip Button&3", ID_CONFIGURE_CLIP_3);
    add(pSetup, "Configure Clip Button&4", ID_CONFIGURE_CLIP_4);
    add(pSetup, "&Auto-launch clips into Editor...", ID_AUTO_LAUNCH);
    add(pSetup, "&Enable Presets...", ID_ENABLE_PRESETS);
    add(pSetup, "Change Title Bar Name...", ID_CHANGE_TITLE);
    add(pSetup, "&Setup Audio Cards...", ID_SETUP_AUDIO_CARDS);
    add(pSetup, "Setup &Preset Keys...", ID_SETUP_PRESET_KEYS);
    add(pSetup, "&Restore Snipwell Window Position", ID_RESTORE_POSITION, QKeySequence("Ctrl+Shift+R"));
}

// Gives null for an ID without a menu entry, so callers test the result.
QAction* CSnipwellDlgWindow::FindAction(int nId) const
{
    for (QAction* pAction : m_actions)
        if (pAction->data().toInt() == nId)
            return pAction;
    return nullptr;
}

CXShadeButton2* CSnipwellDlgWindow::Button(int nId) const
{
    // A menu action can carry the same number as its object name; asking for the button type keeps
    // actions out. The result is null for an ID that belongs to no shaded button.
    return findChild<CXShadeButton2*>(QString::number(nId));
}

// Shows or hides the whole preset row by the setting. ShowPresets later turns buttons on and off
// but leaves their visibility alone.
void CSnipwellDlgWindow::ApplyPresetsEnabled()
{
    const bool bEnabled = m_pEngine->Settings().bPresetsEnabled;
    for (CXShadeButton2* pButton : m_presetButtons)
    {
        pButton->setEnabled(bEnabled);
        pButton->setVisible(bEnabled);
    }
    m_pChangePresets->setEnabled(bEnabled);
    m_pChangePresets->setVisible(bEnabled);
    m_pPresetTime->setVisible(bEnabled);
}

// The engine steps before the display is read, so the controls show the state of this tick.
void CSnipwellDlgWindow::OnTimer()
{
    m_pEngine->Step(m_tickMs());
    ShowDisplay();
}

// Runs at every timer tick and after commands, so each text is compared first and written only
// when it has changed.
void CSnipwellDlgWindow::ShowDisplay()
{
    const SNIPWELL_DISPLAY& display = m_pEngine->Display();
    if (windowTitle().toStdString() != display.strTitle)
        setWindowTitle(QString::fromStdString(display.strTitle));
    if (m_pRecordTime->text().toStdString() != display.strRecordTime)
        m_pRecordTime->SetWindowText(QString::fromStdString(display.strRecordTime));
    m_pVuLeft->SetLevel(display.nVuLeft);
    m_pVuRight->SetLevel(display.nVuRight);
    ShowPresets(display);
    if (m_pPresetTime->text().toStdString() != display.strPresetTime)
        m_pPresetTime->setText(QString::fromStdString(display.strPresetTime));
    ShowRecordingState(display.bRecording);
    // The button and the menu entry take the same answer from the engine, so neither offers a
    // recording the other refuses.
    m_pRecord->setEnabled(m_pEngine->CanRecord());
    if (QAction* pRecord = FindAction(ID_RECORD))
        pRecord->setEnabled(m_pEngine->CanRecord());
    if (QAction* pMaster = FindAction(ID_CONFIGURE_MASTER))
        pMaster->setEnabled(!display.bRecording);
    // Needs a finished recording: the entry is off while recording and as long as the engine has
    // no last master file.
    if (QAction* pLast = FindAction(ID_OPEN_LAST_MASTER))
        pLast->setEnabled(!display.bRecording && !m_pEngine->LastMasterFile().empty());
    if (m_pStatus->text().toStdString() != display.strStatus)
        m_pStatus->setText(QString::fromStdString(display.strStatus));
}

void CSnipwellDlgWindow::ShowPresets(const SNIPWELL_DISPLAY& display)
{
    // A closed on-air window leaves nothing to show or play.
    const bool bUsable = display.bTenDeckOpen && m_pEngine->Settings().bPresetsEnabled;
    for (size_t i = 0; i < m_presetButtons.size(); ++i)
    {
        CXShadeButton2* pButton = m_presetButtons[i];
        pButton->setEnabled(bUsable);
        const SNIPWELL_PRESET_FACE& face = display.presets[i];
        SNIPWELL_PRESET_FACE& shown = m_shownPresets[i];
        // Compared with the face last shown, so text and shading are set only when they differ.
        if (face.strCaption != shown.strCaption)
            pButton->setText(QString::fromStdString(face.strCaption));
        // kMenuColour is a marker and not a colour to paint; the palette's button colour takes its
        // place.
        if (face.nColour != shown.nColour)
            Shade(pButton, face.nColour == SNIPWELL_DISPLAY::kMenuColour
                               ? FromQColor(QApplication::palette().color(QPalette::Button))
                               : face.nColour);
        // Stored after both comparisons; earlier, neither difference would be seen.
        shown = face;
    }
    m_pChangePresets->setEnabled(bUsable);
}

// Does nothing until the state changes, which is how the first caption stays until the first
// recording. Afterwards the caption switches between "Recording" and the second "Record" form, and
// the red shade moves to Stop while recording.
void CSnipwellDlgWindow::ShowRecordingState(bool bRecording)
{
    if (bRecording == m_bRecordingShown)
        return;
    m_bRecordingShown = bRecording;
    m_pRecord->setText(bRecording ? kRecordingCaption : kRecordCaption);
    Shade(m_pRecord, bRecording ? kGrey : kMagenta);
    Shade(m_pStop, bRecording ? kRed : kGrey);
}

// The common entry for button and menu commands. Presets and clips are handled first because their
// IDs are computed ranges, and they return without a refresh, which the next timer tick brings;
// the commands in the switch refresh the display at once.
void CSnipwellDlgWindow::OnCommand(int nId)
{
    const Qt::KeyboardModifiers modifiers = QApplication::keyboardModifiers();
    if (nId == ID_PRESET_A || (nId >= ID_PRESET_B && nId < ID_PRESET_B + 9))
    {
        // The reverse of PresetId: ID_PRESET_B gives 1 and ID_PRESET_B + 8 gives 9.
        const int nButton = nId == ID_PRESET_A ? 0 : nId - ID_PRESET_B + 1;
        // The clicked signal carries no modifiers, so Ctrl and Shift come from the application's
        // current keyboard state.
        m_pEngine->OnPresetButton(nButton, modifiers & Qt::ControlModifier, modifiers & Qt::ShiftModifier);
        return;
    }
    for (int i = 0; i < kSnipwellClipCount; ++i)
        if (nId == ClipId(i))
        {
            m_pEngine->SaveClip(i);
            // Puts the keyboard back on Record, as Stop does too.
            m_pRecord->setFocus();
            return;
        }
    switch (nId)
    {
    case ID_RECORD: m_pEngine->OnRecord(); break;
    case ID_STOP:
        m_pEngine->OnStop();
        m_pRecord->setFocus();
        break;
    case ID_OPEN_LAST_MASTER: OnOpenLastMaster(); break;
    case ID_RESTORE_POSITION: OnRestoreWindowPosition(); break;
    case ID_SELECT_DEVICE: OnSelectRecordDevice(); break;
    case ID_CONFIGURE_MASTER: OnConfigureMasterFile(); break;
    case ID_CONFIGURE_CLIP_ALL: ConfigureClipButton(0); break;
    case ID_CONFIGURE_CLIP_1: ConfigureClipButton(1); break;
    case ID_CONFIGURE_CLIP_2: ConfigureClipButton(2); break;
    case ID_CONFIGURE_CLIP_3: ConfigureClipButton(3); break;
    case ID_CONFIGURE_CLIP_4: ConfigureClipButton(4); break;
    case ID_AUTO_LAUNCH: OnAutoLaunchClips(); break;
    case ID_ENABLE_PRESETS: OnEnablePresets(); break;
    case ID_CHANGE_TITLE: OnChangeTitle(); break;
    // These four belong to the ten-deck and are passed on with their ID unchanged.
    case ID_CHANGE_PRESETS:
    case ID_SETUP_AUDIO_CARDS:
    case ID_SETUP_PRESET_KEYS:
    case ID_SETUP_DECK_KEYS: ForwardToTenDeck(nId); break;
    default: break;
    }
    ShowDisplay();
}

// Called by the preset buttons through m_pCallback. nId is the button's index from 0 to 9, and the
// modifiers come as MK_ bits and not as Qt's.
void CSnipwellDlgWindow::OnButtonRightClick(unsigned nFlags, int nId)
{
    m_pEngine->OnPresetRightButton(nId, nFlags & MK_CONTROL, nFlags & MK_SHIFT);
}

void CSnipwellDlgWindow::OnRestoreWindowPosition()
{
    if (!m_hooks.RestorePlacement)
        return;
    const QRect placement = m_hooks.RestorePlacement();
    // Moving and resizing raise moveEvent and resizeEvent, so the engine learns the restored
    // placement without a call here.
    move(placement.topLeft());
    resize(placement.size());
}

// The engine may refuse, and then nothing has changed. Once it agrees, the flag makes later calls
// return true without asking again, so OnClosed runs only once. The flag is set before the hook,
// so a call back into TryClose from there returns at once.
bool CSnipwellDlgWindow::TryClose()
{
    if (m_bClosed)
        return true;
    if (!m_pEngine->RequestClose())
        return false;
    m_bClosed = true;
    // No more steps for the engine after it has agreed to close.
    m_pTimer->stop();
    if (m_hooks.OnClosed)
        m_hooks.OnClosed();
    return true;
}

// QDialog's own reject would hide the window without asking the engine; close leads through
// closeEvent to TryClose.
void CSnipwellDlgWindow::reject()
{
    // Esc asks to close, like the close box.
    if (!m_bClosed)
        close();
}

// Accepting lets Qt close and, through WA_DeleteOnClose, delete the window; ignoring keeps it open
// with the timer still running.
void CSnipwellDlgWindow::closeEvent(QCloseEvent* pEvent)
{
    if (TryClose())
        pEvent->accept();
    else
        pEvent->ignore();
}

void CSnipwellDlgWindow::moveEvent(QMoveEvent* pEvent)
{
    QDialog::moveEvent(pEvent);
    // x and y include the window frame, which is also how move in OnRestoreWindowPosition takes
    // them.
    m_pEngine->OnMoved(x(), y());
}

void CSnipwellDlgWindow::resizeEvent(QResizeEvent* pEvent)
{
    QDialog::resizeEvent(pEvent);
    // width and height leave the frame out, matching what resize expects.
    m_pEngine->OnSized(width(), height());
}
