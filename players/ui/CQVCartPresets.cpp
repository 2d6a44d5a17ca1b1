// The audio player form's preset buttons A to E and Change Presets: the shaded buttons, their
// keys, the Ctrl state of a press, the faces the timer refreshes and the store's reload each
// time the window is activated.

#include "players/ui/CQVCartView.h"

#include "shell/app/CQVApp.h"
#include "automation/playlist/CPlayRotationEngine.h"
#include "players/ui/C10DeckSetupDialogs.h"
#include "players/ui/CQVCartFrame.h"
#include "players/ui/CutChooser.h"
#include "ui/controls/CXShadeButton2.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QPushButton>

using namespace AudioPlayerIds;

namespace
{
constexpr int kPresetGap = 6;
constexpr int kPresetMargin = 12;
constexpr int kPresetHeight = 44;

COLORREF ColorRefOf(const QColor& color)
{
    return RGB(color.red(), color.green(), color.blue());
}
} // namespace

void CQVCartView::AddPresetButtons(QWidget* pForm, int y)
{
    const int nCount = CQVCartModel::kPresetButtons;
    const int nWidth = (pForm->width() - 2 * kPresetMargin - (nCount - 1) * kPresetGap) / nCount;
    for (int p = 0; p < nCount; ++p)
    {
        auto* pButton = new CXShadeButton2(pForm);
        pButton->setFocusPolicy(Qt::NoFocus);
        pButton->setText(QString("%1: ").arg(QChar('A' + p)));
        const int nId = kPresetButton + p;
        Add(pButton, nId, kPresetMargin + p * (nWidth + kPresetGap), y, nWidth, kPresetHeight);
        connect(pButton, &QPushButton::clicked, this, [this, nId] { OnCommand(nId); });
        // Keys A to E; with Ctrl they set the button up, as a Ctrl+click does.
        auto* pKey = new QAction(this);
        pKey->setObjectName(QString("command%1").arg(nId));
        const Qt::Key key = static_cast<Qt::Key>(Qt::Key_A + p);
        pKey->setShortcuts({QKeySequence(key), QKeySequence(Qt::CTRL | key)});
        pKey->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(pKey, &QAction::triggered, this, [this, nId] { OnCommand(nId); });
        addAction(pKey);
    }
    m_model.m_crPresetIdle = ColorRefOf(pForm->palette().color(QPalette::Button));
    connect(qobject_cast<QPushButton*>(Control(kChangePresets)), &QPushButton::clicked, this,
            [this] { OnCommand(kChangePresets); });
}

bool CQVCartView::OnPresetCommand(int nId)
{
    if (nId == kChangePresets)
        m_model.OnChangePresets();
    else if (nId >= kPresetButton && nId < kPresetButton + CQVCartModel::kPresetButtons)
        // The keyboard as it stands now: a Ctrl+click and Ctrl with the key both set up.
        m_model.PresetButtonClicked(nId - kPresetButton,
                                    QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier));
    else
        return false;
    return true;
}

void CQVCartView::InitPresets()
{
    if (CQVCartFrame* pFrame = GetCartFrame())
        connect(pFrame, &QMdiSubWindow::aboutToActivate, this, [this] { m_model.ReloadPresets(); });
    UpdatePresetButtons();
}

void CQVCartView::UpdatePresetButtons()
{
    for (const CQVCartModel::PRESET_FACE& face : m_model.UpdatePresetButtons())
    {
        auto* pButton = qobject_cast<CXShadeButton2*>(Control(kPresetButton + face.nIndex));
        if (!pButton)
            continue;
        pButton->SetShade(0, 0, 0, 100, face.crFace);
        pButton->SetWindowText(QString::fromStdString(face.strCaption));
    }
}

void AddAudioPlayerPresetServices(AUDIOPLAYER_SERVICES& services)
{
    CQVApp& app = theApp;
    services.presets.pRotationEngine = &app.PlayRotationEngine();
    services.presets.strDefaultPlayPath = app.m_strDefaultPlayPath;
    services.presets.bObeyStartAndStopDates = app.m_bObeyStartAndStopDates;
    services.presets.RunChooser = RunCutChooser;
    services.nPresetNowPlayingDeck = app.m_livePlayConfirmDecks.nPlayerInstantReplay;
    services.RunPresetGroupDialog = [] {
        C10DeckPresetSetupDlg dialog(theApp.m_iniCache, QApplication::activeWindow());
        dialog.DoModal();
    };
}
