/*
 * Builds a small non-modal alert with a large red heading, a red message line and a centred Close
 * button. OpenEncoderJammedAlert creates the window and hands the text to ShowMessage, which
 * stores it, puts it in the label and brings the window up. ShowMessage can be called again on a
 * live window to replace the text.
 */
#include "video/ui/CCommandRecordEncoderJammedDlg.h"

#include "ui/controls/CXColorStatic.h"
#include "ui/controls/ControlId.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

constexpr COLORREF kRed = RGB(255, 0, 0);

} // namespace

CCommandRecordEncoderJammedDlg::CCommandRecordEncoderJammedDlg(QWidget* pParent)
    : QDialog(pParent), m_pWarning(new CXColorStatic(this)), m_pMessage(new CXColorStatic(this))
{
    setWindowTitle("Encoder Jammed");
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    SetControlId(m_pWarning, IDC_WARNING);
    SetControlId(m_pMessage, IDC_MESSAGE);
    m_pWarning->setAlignment(Qt::AlignCenter);
    m_pMessage->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Starts from the dialog's own font, so the heading keeps its family and changes only in size
    // and weight.
    QFont font = this->font();
    font.setPixelSize(32);
    font.setWeight(QFont::Bold);
    m_pWarning->SetFont(&font, false);
    m_pWarning->SetTextColor(kRed, false);
    m_pMessage->SetTextColor(kRed, false);
    m_pWarning->SetWindowText("WARNING!!!");
    m_pWarning->setMinimumHeight(48);
    m_pMessage->setMinimumSize(360, 40);

    auto* pClose = new QPushButton("Close", this);
    SetControlId(pClose, 2);
    // Close only hides the window; the frame's close box destroys it.
    connect(pClose, &QPushButton::clicked, this, &QWidget::hide);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pWarning);
    pLayout->addWidget(m_pMessage);
    auto* pButtons = new QHBoxLayout;
    pButtons->addStretch();
    pButtons->addWidget(pClose);
    pButtons->addStretch();
    pLayout->addLayout(pButtons);
}

void CCommandRecordEncoderJammedDlg::ShowMessage(const std::string& message)
{
    m_strMessage = message;
    m_pMessage->SetWindowText(QString::fromStdString(m_strMessage));
    show();
    // show() alone does not lift a window that is already visible, so a repeated message needs
    // raise() as well.
    raise();
}

CCommandRecordEncoderJammedDlg* OpenEncoderJammedAlert(QWidget* pParent, const std::string& message)
{
    auto* pDialog = new CCommandRecordEncoderJammedDlg(pParent);
    pDialog->ShowMessage(message);
    // The pointer is good only until the window's frame is closed, so the caller must not delete
    // it.
    return pDialog;
}
