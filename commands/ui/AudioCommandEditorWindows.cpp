/*
 * Builds Qt windows that each edit one command line through its CCommandDlg object, here for
 * text-to-wave and splice lines. A window copies the dialog object's fields into widgets while it
 * is constructed; its OnOK copies them back and then lets the dialog object's own OnOK decide
 * whether the window may close. A window keeps only a reference to that object, so the object must
 * outlive it. MakeAudioCommandEditorWindow picks the window class by dialog id and passes other
 * ids on to the factory for recording lines.
 */
#include "commands/ui/AudioCommandEditorWindows.h"

#include "commands/ui/RecordCommandEditorWindows.h"
#include "commands/CCommandSplice.h"
#include "commands/CCommandTextToWave.h"
#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogButtonRow.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// List positions are data here: they are stored in the dialog object as numbers, so inserting or
// reordering entries changes what stored numbers mean.
class CCommandTextToWaveDlgWindow : public QDialog
{
public:
    CCommandTextToWaveDlgWindow(CCommandTextToWaveDlg& dialog, QWidget* pParent) : QDialog(pParent), m_dialog(dialog)
    {
        setWindowTitle(QString::fromStdString(dialog.m_strCaption));
        auto* pGrid = new QGridLayout;
        m_pSource = new QComboBox(this);
        SetControlId(m_pSource, CCommandTextToWaveDlg::IDC_SOURCE);
        m_pSource->addItems({"String", "File", "Time HH:MM AM/PM", "Time HH o'clock", "Time MM past the hour"});
        // A stored source outside 0 to 4 selects nothing (-1) instead of some unrelated entry. The
        // limit 4 has to follow the five entries added above.
        m_pSource->setCurrentIndex(dialog.m_nSource >= 0 && dialog.m_nSource <= 4 ? dialog.m_nSource : -1);
        m_pTextLabel = new QLabel(this);
        SetControlId(m_pTextLabel, CCommandTextToWaveDlg::IDC_TEXT_LABEL);
        m_pText = new QLineEdit(QString::fromStdString(dialog.m_strText), this);
        SetControlId(m_pText, CCommandTextToWaveDlg::IDC_TEXT);
        m_pSourceBrowse = new QPushButton("&Browse", this);
        SetControlId(m_pSourceBrowse, CCommandTextToWaveDlg::IDC_SOURCE_BROWSE);
        m_pDestination = new QComboBox(this);
        SetControlId(m_pDestination, CCommandTextToWaveDlg::IDC_DESTINATION);
        m_pDestination->addItem("File");
        // Only destination 0 has an entry; any other stored value shows as a blank list.
        m_pDestination->setCurrentIndex(dialog.m_nDestination == 0 ? 0 : -1);
        auto* pFileLabel = new QLabel("&Filename:", this);
        SetControlId(pFileLabel, CCommandTextToWaveDlg::IDC_FILE_LABEL);
        m_pFile = new QLineEdit(QString::fromStdString(dialog.m_strDestinationFile), this);
        SetControlId(m_pFile, CCommandTextToWaveDlg::IDC_FILE);
        m_pFileBrowse = new QPushButton("B&rowse", this);
        SetControlId(m_pFileBrowse, CCommandTextToWaveDlg::IDC_FILE_BROWSE);
        m_pSpeaker = new QComboBox(this);
        SetControlId(m_pSpeaker, CCommandTextToWaveDlg::IDC_SPEAKER);
        m_pSpeaker->addItems({"Default", "Kate", "Paul"});
        // Stored speakers start at -1 for the default voice, so the list position is one higher:
        // -1 gives 0, 0 gives 1 and 1 gives 2. OnOK subtracts the 1 again. Values outside -1 to 1
        // leave the list blank.
        m_pSpeaker->setCurrentIndex(dialog.m_nSpeaker >= -1 && dialog.m_nSpeaker <= 1 ? dialog.m_nSpeaker + 1 : -1);

        auto* pSourceLabel = new QLabel("&Source:", this);
        // The buddy is what makes the & in a label work: its Alt key moves the focus to the widget
        // set here.
        pSourceLabel->setBuddy(m_pSource);
        m_pTextLabel->setBuddy(m_pText);
        auto* pDestinationLabel = new QLabel("&Destination:", this);
        pDestinationLabel->setBuddy(m_pDestination);
        pFileLabel->setBuddy(m_pFile);
        auto* pSpeakerLabel = new QLabel("S&peaker:", this);
        pSpeakerLabel->setBuddy(m_pSpeaker);
        pGrid->addWidget(pSourceLabel, 0, 0);
        pGrid->addWidget(m_pSource, 0, 1, 1, 2);
        pGrid->addWidget(m_pTextLabel, 1, 0);
        pGrid->addWidget(m_pText, 1, 1);
        pGrid->addWidget(m_pSourceBrowse, 1, 2);
        pGrid->addWidget(pDestinationLabel, 2, 0);
        pGrid->addWidget(m_pDestination, 2, 1, 1, 2);
        pGrid->addWidget(pFileLabel, 3, 0);
        pGrid->addWidget(m_pFile, 3, 1);
        pGrid->addWidget(m_pFileBrowse, 3, 2);
        pGrid->addWidget(pSpeakerLabel, 4, 0);
        pGrid->addWidget(m_pSpeaker, 4, 1, 1, 2);
        auto* pLayout = new QVBoxLayout(this);
        pLayout->addLayout(pGrid);
        // Help has no action.
        AddOkCancelHelpRow(this, pLayout, 1522, [this] { OnOK(); }, [] {}, {"&OK", "&Cancel", "&Help"});

        // Connected only after the lists are filled and preselected; an earlier connection would
        // run the handlers while widgets they use did not exist yet.
        connect(m_pSource, &QComboBox::currentIndexChanged, this, [this] { OnSourceChanged(); });
        connect(m_pDestination, &QComboBox::currentIndexChanged, this, [this] { OnDestinationChanged(); });
        connect(m_pSourceBrowse, &QPushButton::clicked, this,
                [this] { BrowseInto(m_pText, "Please select the source text file:", "txt"); });
        connect(m_pFileBrowse, &QPushButton::clicked, this,
                [this] { BrowseInto(m_pFile, "Please select the source text file:", "wav"); });
        // No signal has fired for the loaded values, so both handlers are called once by hand to
        // set the label text and the enabled states.
        OnSourceChanged();
        OnDestinationChanged();
    }

private:
    // The position is -1 when nothing is selected, and the static helpers are called with that
    // value too. They hold the rules on which source takes text or a file; this method just
    // applies the answers.
    void OnSourceChanged()
    {
        const int nSource = m_pSource->currentIndex();
        m_pTextLabel->setText(CCommandTextToWaveDlg::TextLabel(nSource));
        const bool bText = CCommandTextToWaveDlg::TextEnabled(nSource);
        m_pTextLabel->setEnabled(bText);
        m_pText->setEnabled(bText);
        m_pSourceBrowse->setEnabled(CCommandTextToWaveDlg::BrowseEnabled(nSource));
    }

    void OnDestinationChanged()
    {
        const bool bFile = m_pDestination->currentIndex() != CCommandTextToWave::kDestinationAudioOutput;
        // OnOK reads the edit whether it is enabled or not, so without the clear a name in the
        // disabled box would still be stored.
        if (!bFile)
            m_pFile->clear();
        m_pFile->setEnabled(bFile);
        m_pFileBrowse->setEnabled(bFile);
    }

    // Offers the edit's present text as the starting path. Browse works on the local copy, so a
    // false result leaves the edit as it was.
    void BrowseInto(QLineEdit* pEdit, const std::string& prompt, const std::string& extension)
    {
        std::string path = pEdit->text().toStdString();
        // Browse is tested first because it may be unset; the button then does nothing.
        if (m_dialog.Browse && m_dialog.Browse(prompt, extension, path))
            pEdit->setText(QString::fromStdString(path));
    }

    // The fields are written before m_dialog.OnOK runs, because that call can see the dialog
    // object but not the widgets. When it returns false the window stays open with the input
    // intact.
    void OnOK()
    {
        m_dialog.m_nSource = m_pSource->currentIndex();
        m_dialog.m_strText = m_pText->text().toStdString();
        m_dialog.m_nDestination = m_pDestination->currentIndex();
        m_dialog.m_strDestinationFile = m_pFile->text().toStdString();
        m_dialog.m_nSpeaker = m_pSpeaker->currentIndex() - 1;
        if (m_dialog.OnOK())
            accept();
    }

    CCommandTextToWaveDlg& m_dialog;
    QComboBox* m_pSource;
    QLabel* m_pTextLabel;
    QLineEdit* m_pText;
    QPushButton* m_pSourceBrowse;
    QComboBox* m_pDestination;
    QLineEdit* m_pFile;
    QPushButton* m_pFileBrowse;
    QComboBox* m_pSpeaker;
};

class CCommandSpliceDlgWindow : public QDialog
{
public:
    CCommandSpliceDlgWindow(CCommandSpliceDlg& dialog, const CUiHooks& hooks, QWidget* pParent)
        : QDialog(pParent), m_dialog(dialog)
    {
        setWindowTitle(QString::fromStdString(dialog.m_strCaption));
        auto* pGrid = new QGridLayout;
        m_pName1 = new QLineEdit(QString::fromStdString(dialog.m_strName1), this);
        SetControlId(m_pName1, CCommandSpliceDlg::IDC_NAME1);
        m_pName2 = new QLineEdit(QString::fromStdString(dialog.m_strName2), this);
        SetControlId(m_pName2, CCommandSpliceDlg::IDC_NAME2);
        // setMaxLength also cuts text that is already in the edit, so a stored name longer than
        // kMaxName appears shortened, and OK stores it that way.
        m_pName1->setMaxLength(CCommandSpliceDlg::kMaxName);
        m_pName2->setMaxLength(CCommandSpliceDlg::kMaxName);
        // The silence comes in as the number m_nSilenceMs but goes back as text in m_strSilence;
        // this window neither converts nor checks what was typed.
        m_pSilence = new QLineEdit(QString::number(dialog.m_nSilenceMs), this);
        SetControlId(m_pSilence, CCommandSpliceDlg::IDC_SILENCE);
        // Capturing by reference works because the lambda is called only inside this constructor.
        const auto AddRow = [&](int nRow, const char* pszLabel, QLineEdit* pEdit) {
            auto* pLabel = new QLabel(pszLabel, this);
            pLabel->setBuddy(pEdit);
            pGrid->addWidget(pLabel, nRow, 0);
            pGrid->addWidget(pEdit, nRow, 1);
        };
        AddRow(0, "Name&1:", m_pName1);
        AddRow(1, "Name&2:", m_pName2);
        AddRow(2, "&Silence (In milliseconds):", m_pSilence);
        auto* pLayout = new QVBoxLayout(this);
        pLayout->addWidget(new QLabel(
            "Name1 will be used as both the filename of first source file, and as the destination filename.", this));
        pLayout->addWidget(new QLabel("The name may contain a path and/or a file extension, but doesn't have to.\n"
                                      "If no path is specified, ChangePath may be used to specify a common path.\n"
                                      "If no extension is specified, then .wav will be used.",
                                      this));
        pLayout->addLayout(pGrid);
        // The help handler holds its own copy of hooks, since it runs on a click long after the
        // constructor's reference argument may be gone.
        AddOkCancelHelpRow(
            this, pLayout, 1522, [this] { OnOK(); },
            [hooks] {
                if (hooks.ShowHelpTopic)
                    hooks.ShowHelpTopic(CCommandSpliceDlg::kHelpTopic);
            },
            {"&OK", "&Cancel", "&Help"});
    }

private:
    // As in the text-to-wave window, the texts go to the dialog object first and its OnOK then
    // accepts or refuses them.
    void OnOK()
    {
        m_dialog.m_strName1 = m_pName1->text().toStdString();
        m_dialog.m_strName2 = m_pName2->text().toStdString();
        m_dialog.m_strSilence = m_pSilence->text().toStdString();
        if (m_dialog.OnOK())
            accept();
    }

    CCommandSpliceDlg& m_dialog;
    QLineEdit* m_pName1;
    QLineEdit* m_pName2;
    QLineEdit* m_pSilence;
};

} // namespace

std::unique_ptr<QDialog> MakeAudioCommandEditorWindow(CCommandDlg& dialog, const CUiHooks& hooks, QWidget* pParent)
{
    // The id takes the place of a type check. static_cast verifies nothing, so an object carrying
    // the id of another class would lead to undefined behaviour.
    if (dialog.m_nIDD == CCommandSpliceDlg::IDD)
        return std::make_unique<CCommandSpliceDlgWindow>(static_cast<CCommandSpliceDlg&>(dialog), hooks, pParent);
    if (dialog.m_nIDD == CCommandTextToWaveDlg::IDD)
        return std::make_unique<CCommandTextToWaveDlgWindow>(static_cast<CCommandTextToWaveDlg&>(dialog), pParent);
    // The result for ids not handled above, including null, is returned to the caller unchanged.
    return MakeRecordCommandEditorWindow(dialog, hooks, pParent);
}
