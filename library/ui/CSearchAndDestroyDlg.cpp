/*
 * Deletes one named file from a list of folders while the window stays responsive. OnInitDialog
 * loads the folders into the engine, OnDelete checks the name and starts a run, and each
 * OnDeleteStep handles one step and queues the next through the event loop. m_bBusy marks a run in
 * progress, and m_bStopRequested carries the wish to stop from OnDone to the step. The Paths box
 * is refilled from the engine after each step.
 */
#include "library/ui/CSearchAndDestroyDlg.h"

#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogResult.h"

#include <fmt/printf.h>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

CSearchAndDestroyDlg::CSearchAndDestroyDlg(std::string folderListPath, bool bTVMode, QWidget* pParent)
    : QDialog(pParent), m_strFolderListPath(std::move(folderListPath)), m_bTVMode(bTVMode)
{
    setWindowTitle("Search And Destroy");
    auto* pLayout = new QVBoxLayout(this);
    auto* pWarning =
        new QLabel("WARNING  This will remove this selection from all the paths listed below- Do you want to proceed?", this);
    pWarning->setWordWrap(true);
    pLayout->addWidget(pWarning);
    auto* pForm = new QFormLayout;
    m_pFileName = new QLineEdit(this);
    m_pFileName->setPlaceholderText("(Example: Yesterday.wav)");
    SetControlId(m_pFileName, 4290);
    pForm->addRow("Filename:", m_pFileName);
    m_pPaths = new QPlainTextEdit(this);
    m_pPaths->setReadOnly(true);
    SetControlId(m_pPaths, 2528);
    pForm->addRow("Paths:", m_pPaths);
    pLayout->addLayout(pForm);
    auto* pButtons = new QHBoxLayout;
    auto* pDelete = new QPushButton("&Delete", this);
    SetControlId(pDelete, IDOK);
    auto* pDone = new QPushButton("D&one", this);
    SetControlId(pDone, IDCANCEL);
    auto* pHelp = new QPushButton("&Help", this);
    for (QPushButton* pButton : {pDelete, pDone, pHelp})
    {
        // Push buttons in a QDialog are auto-default unless told otherwise. Switched off here, so
        // that Enter in the file name box cannot press Delete.
        pButton->setAutoDefault(false);
        pButtons->addWidget(pButton);
    }
    pLayout->addLayout(pButtons);
    connect(pDelete, &QPushButton::clicked, this, &CSearchAndDestroyDlg::OnDelete);
    connect(pDone, &QPushButton::clicked, this, &CSearchAndDestroyDlg::OnDone);
    connect(pHelp, &QPushButton::clicked, this, [this] {
        if (m_ui.ShowHelpTopic)
            m_ui.ShowHelpTopic("SearchAndDestroyDlg");
    });
    resize(640, 420);
}

int CSearchAndDestroyDlg::DoModal()
{
    if (!OnInitDialog())
        return IDCANCEL;
    exec();
    // The result is fixed whichever way the window was closed; what callers get back is the name
    // in m_strFileName.
    return IDCANCEL;
}

bool CSearchAndDestroyDlg::OnInitDialog()
{
    if (!m_engine.LoadFolders(m_strFolderListPath))
    {
        if (m_ui.MessageBoxCaptioned)
            m_ui.MessageBoxCaptioned(
                fmt::sprintf("We can't open the file that contains the paths\n(One path per line):\n\n%s",
                             m_strFolderListPath),
                "Search And Destroy Fatal Error");
        return false;
    }
    RebuildPathsText();
    // A caller may pass a full path. It is cut to the name here, so m_strFileName changes even if
    // nothing is deleted.
    m_strFileName = CSearchAndDestroy::FileNameOnly(m_strFileName);
    m_pFileName->setText(QString::fromStdString(m_strFileName));
    return true;
}

void CSearchAndDestroyDlg::OnDelete()
{
    // A second click during a run would restart the engine in the middle of its list.
    if (m_bBusy)
        return;
    const std::string typed = m_pFileName->text().trimmed().toStdString();
    // Only a plain file name: a folder step would reach outside the listed folders.
    if (CSearchAndDestroy::IsRefusedName(typed))
    {
        if (m_ui.MessageBoxCaptioned)
            m_ui.MessageBoxCaptioned("Please type the name of one file, without a folder or \"..\".",
                                     "Search And Destroy");
        return;
    }
    // The completed name goes back into both the member and the box, so that the user sees the
    // name the run really uses.
    m_strFileName = CSearchAndDestroy::CompleteName(CSearchAndDestroy::FileNameOnly(typed), m_bTVMode);
    m_pFileName->setText(QString::fromStdString(m_strFileName));
    m_engine.Start(m_strFileName);
    RebuildPathsText();
    // Both flags are reset before the first step is queued, since a stop left over from an earlier
    // run would end this one after a single folder.
    m_bStopRequested = false;
    m_bFinished = false;
    m_bBusy = true;
    QTimer::singleShot(0, this, &CSearchAndDestroyDlg::OnDeleteStep);
}

void CSearchAndDestroyDlg::OnDeleteStep()
{
    if (!m_bBusy)
        return;
    m_engine.Step();
    RebuildPathsText();
    // The stop request is looked at after the step, so a folder is finished before the run ends.
    // With three folders and Done pressed during the second, the third is left untouched.
    if (!m_bStopRequested && m_engine.HasNext())
    {
        QTimer::singleShot(0, this, &CSearchAndDestroyDlg::OnDeleteStep);
        return;
    }
    m_bBusy = false;
    m_bFinished = true;
}

// Escape and the window's close button arrive here too, through reject(). While a run is busy the
// call queues itself again until the step has cleared m_bBusy, and only then closes the window.
void CSearchAndDestroyDlg::OnDone()
{
    m_bStopRequested = true;
    if (m_bBusy)
    {
        // The running step sees the request first; the dialog closes after it.
        QTimer::singleShot(0, this, &CSearchAndDestroyDlg::OnDone);
        return;
    }
    // Calls the base class by name: the override of reject() leads back to this method and would
    // recurse without end.
    QDialog::reject();
}

void CSearchAndDestroyDlg::RebuildPathsText() { m_pPaths->setPlainText(QString::fromStdString(m_engine.PathsText())); }

