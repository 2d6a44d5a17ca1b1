#include "players/ui/C10DeckView.h"

#include "app/CQVApp.h"
#include "audio/IAudioObjectOwner.h"
#include "library/ui/CWavelogEditorDlg.h"
#include "ui/AppMessage.h"
#include "ui/CCopyFilesDlg.h"

#include <fmt/format.h>

#include <QAction>
#include <QFileDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>

#include <algorithm>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace
{
// The toolbar's commands in order, with their captions; 0 is a separator.
struct TOOL_BUTTON
{
    int nId;
    const char* caption;
};
constexpr TOOL_BUTTON kToolButtons[] = {
    {C10DeckView::ID_HELP, "Help"},
    {C10DeckView::ID_PAUSE, "Pause"},
    {C10DeckView::ID_PLAY, "Play"},
    {C10DeckView::ID_STOP, "Stop"},
    {C10DeckView::ID_EJECT, "Eject"},
    {C10DeckView::ID_EJECT_ALL, "Eject All"},
    {C10DeckView::ID_LOAD, "Load"},
    {C10DeckView::ID_CUE, "Cue"},
    {C10DeckView::ID_LOAD_FROM_IMPORT, "Load From Import"},
    {C10DeckView::ID_ACTIVATE_6_DECK, "Activate 6 Deck"},
    {C10DeckView::ID_RESET_LOADED_STATUS, "Reset Loaded Status"},
    {C10DeckView::ID_RESET_ALL_TO_LOADED, "Reset All To Loaded Status"},
};

const char* StateName(int nState)
{
    static const char* const kNames[] = {"EJECTED", "LOADED", "CUED", "PLAYING", "PLAYED", "PAUSED", "STOPPED"};
    return nState >= 0 && nState <= 6 ? kNames[nState] : "";
}

// The letter keys' preset commands: play or stop, select, set up and clear, button A to Y.
int PresetPlayCommand(int nButton)
{
    return nButton < 22 ? 3333 + 2 * nButton : 3388 + 2 * (nButton - 22);
}
int PresetSelectCommand(int nButton)
{
    return PresetPlayCommand(nButton) + 1;
}
int PresetSetupCommand(int nButton)
{
    return nButton == 0 ? 3202 : 3226 + nButton;
}
int PresetClearCommand(int nButton)
{
    // The clear commands leave out 4121, 4129, 4136 and 4140.
    int nId = 4116 + nButton;
    for (const int nGap : {4121, 4129, 4136, 4140})
        if (nId >= nGap)
            ++nId;
    return nId;
}

TENDECK_SERVICES MakeServices()
{
    const auto& factory = C10DeckView::ServicesFactory();
    return factory ? factory() : TENDECK_SERVICES();
}
} // namespace

std::function<TENDECK_SERVICES()>& C10DeckView::ServicesFactory()
{
    static std::function<TENDECK_SERVICES()> factory;
    return factory;
}

C10DeckView::C10DeckView() : C10DeckView(MakeServices()) {}

C10DeckView::C10DeckView(TENDECK_SERVICES services)
    : m_audioQueue([this](unsigned nMessage, int nIdentifier) { m_model.OnAudioMessage(nMessage, nIdentifier); },
                   // Called on a device's own thread: only a queued call to the view is safe there.
                   [this] { QMetaObject::invokeMethod(this, [this] { m_audioQueue.Drain(); }, Qt::QueuedConnection); }),
      m_DeckEngine(services.playEngine), m_PresetEngine(services.playEngine),
      m_model(WithViewDefaults(std::move(services)))
{
    setObjectName("C10DeckView");
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addStretch(1);
    m_pTimer = new QTimer(this);
    connect(m_pTimer, &QTimer::timeout, this, [this] { OnTimer(); });
    m_model.SetRepaint([this] { update(); });
    // The presets' channels are told apart from the decks' by their identifiers.
    m_PresetEngine.SetChannelIdBase(kPresetChannelBase);
    CreateKeys();
    // The decks, the import list and the presets are restored before the window exists.
    m_model.Construct();
}

C10DeckView::~C10DeckView()
{
    DestroyWindow();
    m_model.DeleteTempCopies();
}

TENDECK_SERVICES C10DeckView::WithViewDefaults(TENDECK_SERVICES services)
{
    services.pDeckEngine = &m_DeckEngine;
    services.pPresetEngine = &m_PresetEngine;
    services.StopDeckEngine = [this] { m_DeckEngine.StopAll(); };
    if (!services.ChooseImportList)
        services.ChooseImportList = [this] { ChooseImportList(); };
    if (!services.CopyFilesWithProgress)
        services.CopyFilesWithProgress = [this](const std::vector<std::pair<std::string, std::string>>& copies) {
            CopyFilesWithProgress(copies);
        };
    if (!services.ShowMessage)
        services.ShowMessage = [this](const std::string& text, const std::string& caption, MessageIcon icon) {
            const QMessageBox::Icon boxIcon = icon == MessageIcon::Error         ? QMessageBox::Critical
                                              : icon == MessageIcon::Exclamation ? QMessageBox::Warning
                                                                                 : QMessageBox::NoIcon;
            QMessageBox box(boxIcon,
                            QString::fromStdString(caption), QString::fromStdString(text), QMessageBox::Ok, this);
            box.setWindowModality(Qt::ApplicationModal);
            box.exec();
        };
    if (!services.EditCutInfo)
        services.EditCutInfo = [this](const std::string& path) {
            CWavelogEditorDlg editor(this, path);
            editor.DoModal();
        };
    if (!services.CaptureMouse)
        services.CaptureMouse = [this](bool bCapture) {
            if (bCapture)
                grabMouse();
            else
                releaseMouse();
        };
    return services;
}

void C10DeckView::CreateFrameBars(QToolBar* pToolBar)
{
    for (const TOOL_BUTTON& button : kToolButtons)
    {
        QAction* pAction = pToolBar->addAction(QString::fromUtf8(button.caption));
        pAction->setData(button.nId);
        const int nId = button.nId;
        connect(pAction, &QAction::triggered, this, [this, nId] { OnCommand(nId); });
    }
    // Below the menu bar.
    if (auto* pLayout = qobject_cast<QVBoxLayout*>(layout()))
        pLayout->insertWidget(1, pToolBar);
}

void C10DeckView::Create()
{
    if (m_bCreated)
        return;
    m_bCreated = true;
    m_DeckEngine.SetDevice(0, m_model.m_nDeckDevice, &m_audioQueue);
    m_PresetEngine.SetDevice(0, m_model.m_nPresetDevice, &m_audioQueue);
    m_model.Create();
    m_pTimer->start(m_model.m_nRefreshTimerMs);
}

void C10DeckView::DestroyWindow()
{
    if (m_pTimer)
        m_pTimer->stop();
    if (m_bCreated)
    {
        m_bCreated = false;
        m_model.StopDeckEngine();
    }
}

void C10DeckView::OnTimer()
{
    // Ends and refills that no wake-up has handled yet go first.
    m_audioQueue.Drain();
    m_model.OnTimer();
}

void C10DeckView::CreateKeys()
{
    auto* pMenuBar = new QMenuBar(this);
    pMenuBar->setNativeMenuBar(false);
    const auto add = [this](QMenu* pMenu, const char* caption, int nId, const QKeySequence& keys) {
        QAction* pAction = pMenu ? pMenu->addAction(QString::fromUtf8(caption)) : new QAction(this);
        pAction->setShortcut(keys);
        pAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(pAction);
        connect(pAction, &QAction::triggered, this, [this, nId] { OnCommand(nId); });
    };
    QMenu* pDeck = pMenuBar->addMenu("&Deck");
    add(pDeck, "&Play\tF3", ID_PLAY, Qt::Key_F3);
    add(pDeck, "Pla&y Current Deck\tCtrl+F3", ID_PLAY_CURRENT_DECK, Qt::CTRL | Qt::Key_F3);
    add(pDeck, "Pause\tF2", ID_PAUSE, Qt::Key_F2);
    add(pDeck, "Stop\tF4", ID_STOP, Qt::Key_F4);
    add(pDeck, "Stop - Deck Only\tBackspace", ID_STOP_DECK_ONLY, Qt::Key_Backspace);
    QMenu* pImport = pMenuBar->addMenu("&Import");
    add(pImport, "&Load From Import\tAlt+L", ID_LOAD_FROM_IMPORT, Qt::ALT | Qt::Key_L);
    add(pImport, "Load Next &Break\tAlt+B", ID_LOAD_NEXT_BREAK, Qt::ALT | Qt::Key_B);
    add(pImport, "&Change\tAlt+C", ID_CHANGE, Qt::ALT | Qt::Key_C);
    add(pImport, "Load Script/Newscast", ID_LOAD_SCRIPT, QKeySequence());
    add(pImport, "Load Next 10 Script/Newscast", ID_LOAD_NEXT_SCRIPTS, QKeySequence());
    // The letter keys A to Y work the preset buttons.
    for (int nButton = 0; nButton < kTenDeckPresetCount; ++nButton)
    {
        const auto letter = static_cast<Qt::Key>(Qt::Key_A + nButton);
        add(nullptr, "", PresetPlayCommand(nButton), letter);
        add(nullptr, "", PresetSelectCommand(nButton), Qt::SHIFT | letter);
        add(nullptr, "", PresetSetupCommand(nButton), Qt::CTRL | letter);
        add(nullptr, "", PresetClearCommand(nButton), Qt::CTRL | Qt::SHIFT | letter);
    }
    if (auto* pLayout = qobject_cast<QVBoxLayout*>(layout()))
        pLayout->insertWidget(0, pMenuBar);
}

void C10DeckView::ChooseImportList()
{
    const QString chosen = QFileDialog::getOpenFileName(this, QString(), QString::fromStdString(m_model.m_strImportFile),
                                                        "Play List Files (*.ply)");
    if (chosen.isEmpty())
        return;
    m_model.LoadChosenImportList(chosen.toStdString());
}

void C10DeckView::CopyFilesWithProgress(const std::vector<std::pair<std::string, std::string>>& copies)
{
    CCopyFilesDlg dialog(this);
    for (const auto& [source, destination] : copies)
        dialog.AddFile(source, destination, nullptr, 0, false);
    dialog.DoModal();
}

bool C10DeckView::event(QEvent* pEvent)
{
    if (pEvent->type() == CAppMessageEvent::EventType())
    {
        const auto* pMessage = static_cast<CAppMessageEvent*>(pEvent);
        if (pMessage->m_message == WM_CHANNEL_INPUT)
        {
            m_model.OnInputChannel(static_cast<int>(pMessage->m_wParam), static_cast<int>(pMessage->m_lParam));
            return true;
        }
    }
    return CView::event(pEvent);
}

bool C10DeckView::OnPresetCommand(int nId)
{
    for (int nButton = 0; nButton < kTenDeckPresetCount; ++nButton)
    {
        if (nId == PresetPlayCommand(nButton))
            m_model.PlayOrStopPreset(nButton);
        else if (nId == PresetSelectCommand(nButton))
            m_model.SelectPreset(nButton);
        else if (nId == PresetSetupCommand(nButton))
            m_model.SetupPreset(nButton);
        else if (nId == PresetClearCommand(nButton))
            m_model.ClearPreset(nButton);
        else
            continue;
        return true;
    }
    return false;
}

bool C10DeckView::OnCommand(int nId)
{
    C10DeckModel& model = m_model;
    const int nDeck = model.m_nSelectedDeck;
    // Ctrl+1..9, Ctrl+0 and the same with Shift: the deck gestures on decks 1..10.
    if (nId >= ID_CTRL_DIGIT_0 && nId <= ID_CTRL_DIGIT_0 + 9)
    {
        const int nDigit = nId - ID_CTRL_DIGIT_0;
        model.DoDeckAction(nDigit == 0 ? 9 : nDigit - 1, model.m_anDeckGestures[1], 0);
        update();
        return true;
    }
    if (nId >= ID_CTRL_SHIFT_DIGIT_0 && nId <= ID_CTRL_SHIFT_DIGIT_0 + 9)
    {
        const int nDigit = nId - ID_CTRL_SHIFT_DIGIT_0;
        model.DoDeckAction(nDigit == 0 ? 9 : nDigit - 1, model.m_anDeckGestures[3], 0);
        update();
        return true;
    }
    if (nId >= ID_INSTANT_PLAY_1 && nId < ID_INSTANT_PLAY_1 + kTenDeckCount)
    {
        model.InstantPlay(nId - ID_INSTANT_PLAY_1);
        return true;
    }
    if (OnPresetCommand(nId))
        return true;
    if (nId >= ID_DECK_INFO_1 && nId < ID_DECK_INFO_1 + kTenDeckCount)
    {
        if (model.UpdateDeckInfoCommand(nId - ID_DECK_INFO_1))
            model.ShowDeckInfo(nId - ID_DECK_INFO_1);
        return true;
    }
    // The preset display columns, in the order of their flags.
    static constexpr int kPresetColumnCommands[7] = {ID_PRESET_SHOW_NAME,   ID_PRESET_SHOW_DESCRIPTION,
                                                     ID_PRESET_SHOW_LENGTH, ID_PRESET_SHOW_OUTCUE,
                                                     ID_PRESET_SHOW_ARTIST, ID_PRESET_SHOW_START_DATE,
                                                     ID_PRESET_SHOW_STOP_DATE};
    for (int nColumn = 0; nColumn < 7; ++nColumn)
        if (nId == kPresetColumnCommands[nColumn])
        {
            model.OnPresetDisplayColumn(nColumn);
            return true;
        }
    switch (nId)
    {
    case ID_CHANGE: model.OnChange(); break;
    case ID_LOAD: model.ChooseAndLoadDeck(nDeck, false); break;
    case ID_EJECT: model.EjectDeck(nDeck); break;
    case ID_EJECT_ALL: model.EjectAll(); break;
    case ID_CUE: model.OnCue(); break;
    case ID_PLAY: model.OnPlay(); break;
    case ID_PLAY_CURRENT_DECK: model.OnPlayCurrentDeck(); break;
    case ID_PAUSE: model.OnPause(); break;
    case ID_STOP: model.OnStop(); break;
    case ID_STOP_DECK_ONLY: model.OnStopDeckOnly(); break;
    case ID_LOAD_FROM_IMPORT: model.OnLoadFromImport(); break;
    case ID_LOAD_NEXT_BREAK: model.OnLoadNextBreak(); break;
    case ID_LOAD_SCRIPT: model.OnLoadScript(); break;
    case ID_LOAD_NEXT_SCRIPTS: model.OnLoadNextScripts(); break;
    case ID_RESET_LOADED_STATUS: model.SetDeckLoaded(nDeck); break;
    case ID_RESET_ALL_TO_LOADED: model.ResetAllToLoaded(); break;
    case ID_SELECT_NEXT_DECK: model.SelectNextDeck(); break;
    case ID_CLEAR_CACHE: model.OnClearCache(); break;
    // The six-deck player and the About box are the application's.
    case ID_ACTIVATE_6_DECK:
    case ID_APP_ABOUT: return theApp.OnCommand(nId);
    case ID_HELP: theApp.ShowHelpTopic("10Deck"); return true;
    default: return false;
    }
    update();
    return true;
}

void C10DeckView::showEvent(QShowEvent* pEvent)
{
    CView::showEvent(pEvent);
    setFocus();
}

void C10DeckView::paintEvent(QPaintEvent*)
{
    // A plain list of the decks until the screen's own drawing is there.
    QPainter painter(this);
    const int nTop = 40;
    const int nLine = std::max(18, (height() - nTop - 30) / kTenDeckCount);
    for (int i = 0; i < kTenDeckCount; ++i)
    {
        const tagDECK& deck = m_model.m_aDecks[static_cast<size_t>(i)];
        const QRect row(4, nTop + i * nLine, width() - 8, nLine - 2);
        if (i == m_model.m_nSelectedDeck)
            painter.fillRect(row, palette().highlight());
        std::string text = fmt::format("{:2d}  {:8s}  {}  {}  {}", i + 1, StateName(deck.nState), deck.strLengthText,
                                       deck.strDisplayName, deck.strDescription);
        if (deck.nCueNumber >= 2)
        {
            static const char* const kCues[] = {"Next Up", "2nd Up", "3rd Up", "4th Up", "5th Up",
                                                "6th Up",  "7th Up", "8th Up", "9th Up"};
            text += fmt::format("  [{}]", kCues[std::min(deck.nCueNumber, 10) - 2]);
        }
        painter.drawText(row, Qt::AlignVCenter | Qt::AlignLeft, QString::fromStdString(text));
    }
    // The import list's next line and the preset on air, below the decks.
    const QRect footer(4, nTop + kTenDeckCount * nLine, width() - 8, nLine);
    std::string next = fmt::format("Import: line {} of {}", m_model.m_nImportPos + 1, m_model.m_nImportCount);
    if (m_model.m_nImportPos < m_model.m_nImportCount)
        next += "  " + m_model.m_astrImportNames[static_cast<size_t>(m_model.m_nImportPos)] + "  " +
                m_model.m_astrImportParams[static_cast<size_t>(m_model.m_nImportPos)];
    if (m_model.m_bPresetPlaying && m_model.m_nPlayingPreset >= 0)
        next += fmt::format("    Preset {}: {}", static_cast<char>('A' + m_model.m_nPlayingPreset),
                            m_model.m_aPresets[static_cast<size_t>(m_model.m_nPlayingPreset)].strName);
    painter.drawText(footer, Qt::AlignVCenter | Qt::AlignLeft, QString::fromStdString(next));
}
