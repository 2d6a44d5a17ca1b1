#include "players/ui/CMallowby2View.h"

#include "players/ui/CMallowby2Frame.h"

#include "ui/controls/CVUCtrl.h"
#include "ui/controls/CXColorStatic.h"
#include "ui/controls/CXShadeButton2.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QLayout>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTimer>

namespace
{

LIVEASSIST_SERVICES MakeServices()
{
    const auto& factory = CMallowby2View::ServicesFactory();
    return factory ? factory() : LIVEASSIST_SERVICES();
}

// The shaded buttons' soft bump face.
constexpr int kSoftBump = 6;

} // namespace

std::function<LIVEASSIST_SERVICES()>& CMallowby2View::ServicesFactory()
{
    static std::function<LIVEASSIST_SERVICES()> factory;
    return factory;
}

CMallowby2View::CMallowby2View() : CMallowby2View(MakeServices()) {}

CMallowby2View::CMallowby2View(LIVEASSIST_SERVICES services)
    : m_audioQueue([this](unsigned nMessage, int nIdentifier) { HandleAudioMessage(nMessage, nIdentifier); },
                   // Called on a device's own thread: only a queued call to the view is safe there.
                   [this] { QMetaObject::invokeMethod(this, [this] { m_audioQueue.Drain(); }, Qt::QueuedConnection); }),
      m_model([this](LIVEASSIST_SERVICES s) {
          s.pAudioOwner = &m_audioQueue;
          return s;
      }(std::move(services)))
{
    setObjectName("CMallowby2View");
    BuildForm();
    CreateKeys();
    ConnectButtons();
    qApp->installEventFilter(this);
    setMouseTracking(true);
    m_model.SetForm(this);
    m_pTimer = new QTimer(this);
    connect(m_pTimer, &QTimer::timeout, this, [this] { OnTimer(); });
}

CMallowby2View::~CMallowby2View()
{
    m_pTimer->stop();
    m_model.SetForm(nullptr);
}

void CMallowby2View::OnInitialUpdate()
{
    // The console attaches deck index 0 as it is made; the commands that open it move it on.
    m_model.AttachToDeck(0);
    // The menu bar goes on the frame, above the form.
    if (auto* pFrame = qobject_cast<QMdiSubWindow*>(parentWidget()); pFrame && pFrame->layout())
    {
        pFrame->layout()->setMenuBar(m_pMenuBar);
        m_pMenuBar->show();
        if (auto* pConsole = qobject_cast<CMallowby2Frame*>(pFrame))
            pConsole->FitToContents();
    }
    StyleInitialControls();
    m_model.OnInitialUpdate();
    m_pTimer->start(CMallowby2Model::kTimerPeriodMs);
    if (!m_pTimer->isActive())
        QMessageBox::warning(this, "Error", "Unable to allocate timer resources...");
}

bool CMallowby2View::OnCommand(int nId)
{
    if (RunConsoleCommand(nId))
        return true;
    // File Close closes the console the frame's way, which its close box does not.
    return nId == ID_FILE_CLOSE && CKeepOpenMDIChildWnd::CloseFrameOf(this);
}

void CMallowby2View::OnTimer()
{
    m_audioQueue.Drain();
    m_model.Step(m_model.CurrentTick());
}

void CMallowby2View::HandleAudioMessage(unsigned nMessage, int nIdentifier)
{
    m_model.OnAudioMessage(nMessage, nIdentifier);
}

QWidget* CMallowby2View::Control(int nId) const
{
    const auto found = m_controls.find(nId);
    return found == m_controls.end() ? nullptr : found->second;
}

void CMallowby2View::paintEvent(QPaintEvent* pEvent)
{
    // An uncovering of the form makes the next tick write every control again. A control that
    // changes has the form painted under it too; such a paint stays inside the controls.
    if (!(pEvent->region() - ControlsRegion()).isEmpty())
        m_model.OnDraw();
    CView::paintEvent(pEvent);
}

QRegion CMallowby2View::ControlsRegion() const
{
    QRegion controls;
    for (const auto& [nId, pControl] : m_controls)
        controls += pControl->geometry();
    return controls;
}

void CMallowby2View::SetText(int nId, const std::string& text)
{
    QWidget* pControl = Control(nId);
    if (auto* pStatic = qobject_cast<CXColorStatic*>(pControl))
        pStatic->SetWindowText(QString::fromStdString(text));
    else if (auto* pButton = qobject_cast<CXShadeButton2*>(pControl))
        pButton->SetWindowText(QString::fromStdString(text));
    else if (auto* pOther = qobject_cast<QAbstractButton*>(pControl))
        pOther->setText(QString::fromStdString(text));
}

void CMallowby2View::SetBkColor(int nId, COLORREF crBackground)
{
    QWidget* pControl = Control(nId);
    if (auto* pStatic = qobject_cast<CXColorStatic*>(pControl))
        pStatic->SetBackgroundColor(crBackground, true);
    else if (qobject_cast<CXShadeButton2*>(pControl))
        SetTint(nId, crBackground, 20);
}

void CMallowby2View::SetTextColor(int nId, COLORREF crText)
{
    if (auto* pStatic = qobject_cast<CXColorStatic*>(Control(nId)))
        pStatic->SetTextColor(crText, true);
}

void CMallowby2View::SetTint(int nId, COLORREF crTint, int nHighlight)
{
    if (auto* pButton = qobject_cast<CXShadeButton2*>(Control(nId)))
        pButton->SetShade(kSoftBump, 0, nHighlight, 50, crTint);
}

void CMallowby2View::SetEnabled(int nId, bool bEnabled)
{
    if (QWidget* pControl = Control(nId))
        pControl->setEnabled(bEnabled);
}

void CMallowby2View::SetChecked(int nId, bool bChecked)
{
    if (auto* pButton = qobject_cast<QAbstractButton*>(Control(nId)))
        pButton->setChecked(bChecked);
}

void CMallowby2View::SetLevel(int nId, int nLevel)
{
    if (auto* pMeter = qobject_cast<CVUCtrl*>(Control(nId)))
        pMeter->SetLevel(nLevel);
}

void CMallowby2View::SetScrollPos(int nPos)
{
    if (auto* pBar = qobject_cast<QScrollBar*>(Control(LiveAssistIds::kScrollBar)))
        pBar->setValue(nPos);
}

void CMallowby2View::SetTitle(const std::string& title)
{
    QWidget* pWindow = window();
    for (QWidget* pParent = parentWidget(); pParent; pParent = pParent->parentWidget())
        if (qobject_cast<CMallowby2Frame*>(pParent))
            pWindow = pParent;
    pWindow->setWindowTitle(QString::fromStdString(title));
}

std::string CMallowby2View::FitText(int nId, const std::string& text)
{
    QWidget* pControl = Control(nId);
    if (!pControl)
        return text;
    // Each line is fitted on its own, so that a long first line does not take the others away,
    // and measured in the font the control draws it in; a line that ran past the control would
    // be cut through a letter.
    const auto* pStatic = qobject_cast<CXColorStatic*>(pControl);
    const QFontMetrics metrics(pStatic ? pStatic->GetOwnFont() : pControl->font());
    const int nWidth = pControl->width();
    QStringList lines = QString::fromStdString(text).split('\n');
    for (QString& line : lines)
        while (!line.isEmpty() && metrics.horizontalAdvance(line) > nWidth)
            line.chop(1);
    return lines.join('\n').toStdString();
}
