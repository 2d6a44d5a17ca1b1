/*
 * Asks what to do with one out-of-date audio file and lets it be heard first. For each file the
 * caller passes the names to SetFile, runs DoModal and reads m_nAction, which an action button
 * sets through Choose. The preview channel is made when DoModal first finds none and is kept for
 * later runs; leaving the dialog stops it. Its notices enter through PostAudioMessage and are
 * handled by OnAudioMessage on the dialog's own thread.
 */
#include "library/ui/CWaveLogPurgeOptionDlg.h"

#include "audio/CAudioObject.h"
#include "library/ui/PreviewStatus.h"
#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogResult.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CWaveLogPurgeOptionDlg::CWaveLogPurgeOptionDlg(QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle("Out of Date Audio Found");
    auto* pLayout = new QVBoxLayout(this);
    auto* pForm = new QFormLayout;
    m_pName = new QLabel(this);
    SetControlId(m_pName, 2047);
    pForm->addRow("Audio File:", m_pName);
    m_pExpiry = new QLabel(this);
    SetControlId(m_pExpiry, 1388);
    pForm->addRow("Expired on:", m_pExpiry);
    pLayout->addLayout(pForm);
    auto* pGrid = new QGridLayout;
    const std::tuple<const char*, int, int> kButtons[] = {{"&Ignore", 2287, kIgnore},
                                                          {"&Delete", 2286, kDelete},
                                                          {"&Modify", 1652, kModify},
                                                          {"M&ove", 1653, kMove},
                                                          {"Search And Delete &All", 2288, kSearchAndDelete}};
    int nColumn = 0;
    for (const auto& [text, nId, nAction] : kButtons)
    {
        auto* pButton = new QPushButton(text, this);
        SetControlId(pButton, nId);
        // The init-capture copies nAction under its own name, because a structured binding cannot
        // be captured directly before C++20.
        connect(pButton, &QPushButton::clicked, this, [this, nAction = nAction] { Choose(nAction); });
        pGrid->addWidget(pButton, 0, nColumn++);
    }
    auto* pArchive = new QPushButton("&Archive", this);
    SetControlId(pArchive, 1654);
    pArchive->setEnabled(false);
    pGrid->addWidget(pArchive, 1, 0);
    m_pPreviewButton = new QPushButton("&Preview", this);
    SetControlId(m_pPreviewButton, 2289);
    connect(m_pPreviewButton, &QPushButton::clicked, this, &CWaveLogPurgeOptionDlg::OnPreview);
    pGrid->addWidget(m_pPreviewButton, 1, 1);
    auto* pCancel = new QPushButton("&Cancel Purge", this);
    SetControlId(pCancel, IDCANCEL);
    connect(pCancel, &QPushButton::clicked, this, &CWaveLogPurgeOptionDlg::reject);
    pGrid->addWidget(pCancel, 1, 2);
    pLayout->addLayout(pGrid);
}

CWaveLogPurgeOptionDlg::~CWaveLogPurgeOptionDlg() { StopPreview(); }

void CWaveLogPurgeOptionDlg::SetFile(const std::string& folder, const std::string& name, const std::string& expiry)
{
    m_strFileName = name;
    m_strExpiry = expiry;
    // The two are joined as they are, so folder must end with its separator: "audio/" and "a.wav"
    // give "audio/a.wav".
    m_strPath = folder + name;
}

int CWaveLogPurgeOptionDlg::DoModal()
{
    if (!m_pPreview && MakePreviewChannel)
    {
        m_pPreview = MakePreviewChannel();
        if (m_pPreview)
            m_pPreview->SetOwnerWindow(this);
    }
    // Reset for each run, so that an action chosen for the previous file cannot carry over.
    m_nAction = kIgnore;
    m_pName->setText(QString::fromStdString(m_strFileName));
    m_pExpiry->setText(QString::fromStdString(m_strExpiry));
    ShowPreviewState();
    // Ignore and Cancel Purge both leave kIgnore in m_nAction; the result tells them apart, IDOK
    // for the first and IDCANCEL for the second.
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CWaveLogPurgeOptionDlg::reject()
{
    // Escape and the window's close button also end in reject, so they stop the preview as Cancel
    // Purge does.
    StopPreview();
    m_nAction = kIgnore;
    QDialog::reject();
}

void CWaveLogPurgeOptionDlg::Choose(int nAction)
{
    StopPreview();
    m_nAction = nAction;
    accept();
}

void CWaveLogPurgeOptionDlg::StopPreview()
{
    // The button's text is not updated here, as the dialog is closing and DoModal sets it again on
    // the next run.
    if (m_pPreview && m_pPreview->IsPlaying())
    {
        m_pPreview->Stop();
        m_pPreview->Eject();
    }
}

void CWaveLogPurgeOptionDlg::ShowPreviewState()
{
    m_pPreviewButton->setText(m_pPreview && m_pPreview->IsPlaying() ? "&Stop" : "&Preview");
}

void CWaveLogPurgeOptionDlg::OnPreview()
{
    if (!m_pPreview)
        return;
    if (m_pPreview->IsPlaying())
    {
        m_pPreview->Stop();
        m_pPreview->Eject();
    }
    else if (!m_pPreview->Open(m_strPath))
    {
        // The reason for the failure is read from the channel before Eject is called on it.
        if (m_ui.MessageBoxCaptioned)
            m_ui.MessageBoxCaptioned(FailedOnSampleRate(*m_pPreview)
                                         ? "Can't play the file because it is the wrong sample rate."
                                         : "Unable to open audio file for playing",
                                     "Can't Play");
        m_pPreview->Eject();
    }
    else if (!m_pPreview->Play())
        m_pPreview->Eject();
    // The text follows the channel's real state, so the button stays at Preview when opening or
    // playing failed.
    ShowPreviewState();
}

void CWaveLogPurgeOptionDlg::PostAudioMessage(unsigned nMessage, int nIdentifier)
{
    // The values are copied and the call is queued, so the sender does not wait for the dialog.
    // With the dialog as context, Qt drops the call if the dialog is destroyed first.
    QMetaObject::invokeMethod(
        this, [this, nMessage, nIdentifier] { OnAudioMessage(nMessage, nIdentifier); }, Qt::QueuedConnection);
}

void CWaveLogPurgeOptionDlg::OnAudioMessage(unsigned nMessage, int nIdentifier)
{
    // Only notices with the preview's own identifier are acted on.
    if (!m_pPreview || nIdentifier != kPreviewId)
        return;
    if (nMessage == WM_AUDIO_FILL_OUT_BUF)
        m_pPreview->AudioOutFillBuffers(CAudioObject::kRequestRefill);
    else if (nMessage == WM_AUDIO_FILL_IN_BUF)
    {
        // This notice ends the preview, so the button must go back from Stop to Preview.
        m_pPreview->Stop();
        m_pPreview->Eject();
        ShowPreviewState();
    }
}
