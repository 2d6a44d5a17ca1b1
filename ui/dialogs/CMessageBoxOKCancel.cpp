/*
 * Shows a caller's text with OK and Cancel and maps the outcome to IDOK or IDCANCEL. Caption and
 * text are copied on the first show, which also installs the dialog as event filter on itself and
 * its children for Alt+Y.
 */
#include "ui/dialogs/CMessageBoxOKCancel.h"

#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogResult.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

CMessageBoxOKCancel::CMessageBoxOKCancel(QWidget* pParent) : QDialog(pParent), m_pText(new QLabel(this))
{
    setWindowTitle("MessageBox OKCANCEL");
    SetControlId(m_pText, IDC_MESSAGE_TEXT);
    m_pText->setWordWrap(true);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pText);
    pLayout->addWidget(pButtons);
}

int CMessageBoxOKCancel::DoModal()
{
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CMessageBoxOKCancel::showEvent(QShowEvent* pEvent)
{
    if (!m_bInitialised)
    {
        m_bInitialised = true;
        setWindowTitle(QString::fromStdString(m_strCaption));
        m_pText->setText(QString::fromStdString(m_strText));
        // A key press goes to the focused widget first, so the dialog and all its descendants are
        // watched. A child created after this point would not be.
        installEventFilter(this);
        for (QWidget* pChild : findChildren<QWidget*>())
            pChild->installEventFilter(this);
    }
    QDialog::showEvent(pEvent);
}

bool CMessageBoxOKCancel::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pEvent->type() == QEvent::KeyPress)
    {
        const auto* pKey = static_cast<QKeyEvent*>(pEvent);
        // Tests the Alt bit alone, so Alt+Shift+Y counts too.
        if (pKey->key() == Qt::Key_Y && (pKey->modifiers() & Qt::AltModifier))
        {
            accept();
            // True ends the handling here, so the focused control does not see the key.
            return true;
        }
    }
    return QDialog::eventFilter(pWatched, pEvent);
}
