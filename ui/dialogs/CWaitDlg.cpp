/*
 * Shows two status lines that other threads may replace. The setters store the text under m_mutex
 * and then ask for a repaint of the labels, directly on the dialog's own thread or queued to it
 * from another. A timer started by Create also copies the stored lines to the labels each second.
 */
#include "ui/dialogs/CWaitDlg.h"

#include "ui/controls/ControlId.h"

#include <QLabel>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

CWaitDlg::CWaitDlg(const std::string& firstLine, const std::string& secondLine, QWidget* pParent)
    : QDialog(pParent), m_pFirst(new QLabel("Currently searching... ", this)),
      m_pSecond(new QLabel("Please wait....", this)), m_strFirstLine(firstLine), m_strSecondLine(secondLine),
      m_pTimer(new QTimer(this))
{
    setWindowFlag(Qt::WindowTitleHint, false);
    SetControlId(m_pFirst, IDC_WAIT_FIRST);
    SetControlId(m_pSecond, IDC_WAIT_SECOND);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pFirst);
    pLayout->addWidget(m_pSecond);
    connect(m_pTimer, &QTimer::timeout, this, &CWaitDlg::ShowLines);
}

bool CWaitDlg::Create(QWidget* pParent)
{
    // Passing the present flags keeps the box a window; setParent without them would turn it into
    // a child widget inside the parent.
    if (pParent && pParent != parentWidget())
        setParent(pParent, windowFlags());
    setModal(false);
    adjustSize();
    // Needs the size from adjustSize. With the parent's centre at (500, 400) and a box of 201 by
    // 101, whose own centre is (100, 50), the box moves to (400, 350).
    if (QWidget* pCentre = parentWidget() ? parentWidget()->window() : nullptr)
        move(pCentre->geometry().center() - rect().center());
    m_pTimer->start(kRefreshMs);
    ShowLines();
    show();
    return true;
}

void CWaitDlg::SetFirstLine(const std::string& text)
{
    {
        // The lock ends before RequestShowLines, because ShowLines locks the same non-recursive
        // mutex and would deadlock on a direct call.
        std::lock_guard lock(m_mutex);
        m_strFirstLine = text;
    }
    RequestShowLines();
}

void CWaitDlg::SetSecondLine(const std::string& text)
{
    {
        std::lock_guard lock(m_mutex);
        m_strSecondLine = text;
    }
    RequestShowLines();
}

void CWaitDlg::RequestShowLines()
{
    if (QThread::currentThread() == thread())
        ShowLines();
    else
        QMetaObject::invokeMethod(this, &CWaitDlg::ShowLines, Qt::QueuedConnection);
}

void CWaitDlg::ShowLines()
{
    std::string first, second;
    {
        // Copies both lines under the lock and sets the labels outside it, so a working thread
        // never waits for the labels.
        std::lock_guard lock(m_mutex);
        first = m_strFirstLine;
        second = m_strSecondLine;
    }
    m_pFirst->setText(QString::fromStdString(first));
    m_pSecond->setText(QString::fromStdString(second));
}
