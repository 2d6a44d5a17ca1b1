#include "players/ui/C10DeckView.h"

#include "app/CQVApp.h"
#include "library/ui/CWavelogEditorDlg.h"

#include <fmt/format.h>

#include <QAction>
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
    : m_DeckEngine(services.playEngine), m_PresetEngine(services.playEngine),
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
    m_PresetEngine.SetChannelIdBase(100);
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
    services.StopDeckEngine = [this] { m_DeckEngine.StopAll(); };
    if (!services.ShowMessage)
        services.ShowMessage = [this](const std::string& text, const std::string& caption, MessageIcon icon) {
            QMessageBox box(icon == MessageIcon::Error ? QMessageBox::Critical : QMessageBox::Warning,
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
        // Playing and the import list come with the screen's timer work; until then these do nothing.
        if (button.nId == ID_PLAY || button.nId == ID_PAUSE || button.nId == ID_STOP || button.nId == ID_LOAD_FROM_IMPORT)
            pAction->setEnabled(false);
        const int nId = button.nId;
        connect(pAction, &QAction::triggered, this, [this, nId] { OnCommand(nId); });
    }
    if (auto* pLayout = qobject_cast<QVBoxLayout*>(layout()))
        pLayout->insertWidget(0, pToolBar);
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
    // The sequencing of the decks runs here once the screen plays; until then it repaints.
    update();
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
    case ID_CUE:
        model.StackDeck(nDeck);
        break;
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
}
