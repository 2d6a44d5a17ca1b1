/*
 * Builds and runs three voice-track dialogs: one asks for a file name, one for a number of
 * seconds, and one edits the stored set-up. Each builds its controls in its constructor, and
 * DoModal turns Qt's result into IDOK or IDCANCEL. The first two copy their members into the
 * controls in DoModal, so a caller sets those members between construction and the call. The
 * set-up dialog instead works on a CVoiceTrackSetup object, moving values to and from the controls
 * as a block. A failed check shows a message and leaves the dialog open with the user's input.
 */
#include "recording/ui/VoiceTrackDialogs.h"

#include "core/AudioFileTypes.h"
#include "core/PathText.h"
#include "library/ui/CFileSelectDlg.h"
#include "ui/dialogs/DialogResult.h"
#include "ui/controls/WithControlId.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace
{
std::string Text(const QLineEdit* pEdit)
{
    return pEdit->text().toStdString();
}

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// Makes the default m_showError of the dialogs. The function keeps the bare parent pointer, so it
// must not be called after that widget is gone. exec() blocks until the box is dismissed, so the
// caller goes on with the dialog still open.
VoiceTrackMessage ErrorBox(QWidget* pParent)
{
    return [pParent](const std::string& text, const std::string& caption) {
        QMessageBox box(QMessageBox::Critical, Q(caption), Q(text), QMessageBox::Ok, pParent);
        box.setWindowModality(Qt::ApplicationModal);
        box.exec();
    };
}

// OK, Cancel and Help; OK goes to onOk, which closes the dialog itself when the values are right.
void AddButtons(QDialog* pDialog, QBoxLayout* pLayout, std::function<void()> onOk, std::function<void()> onHelp)
{
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, pDialog);
    QObject::connect(pButtons, &QDialogButtonBox::accepted, pDialog, std::move(onOk));
    // Cancel goes straight to reject, so onOk and its checks don't run.
    QObject::connect(pButtons, &QDialogButtonBox::rejected, pDialog, &QDialog::reject);
    // The help role doesn't close the dialog. The id 1522 is the IDC_HELP of the dialogs here and
    // has to be kept equal to it.
    QPushButton* pHelp = WithControlId(pButtons->addButton("&Help", QDialogButtonBox::HelpRole), 1522);
    QObject::connect(pHelp, &QPushButton::clicked, pDialog, std::move(onHelp));
    pLayout->addWidget(pButtons);
}
} // namespace

// --- File name ----------------------------------------------------------------------------------

CVoiceTrackFilenameDlg::CVoiceTrackFilenameDlg(QWidget* pParent)
    : QDialog(pParent), m_showError(ErrorBox(this)), m_pFileName(WithControlId(new QLineEdit(this), IDC_FILENAME)),
      m_pRule(WithControlId(new QLabel(this), IDC_RULE))
{
    setWindowTitle("Voice Track Filename");
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pRule);
    auto* pRow = new QHBoxLayout;
    pRow->addWidget(new QLabel("Filename:", this));
    pRow->addWidget(m_pFileName, 1);
    QPushButton* pBrowse = WithControlId(new QPushButton("&Browse", this), IDC_BROWSE);
    connect(pBrowse, &QPushButton::clicked, this, &CVoiceTrackFilenameDlg::OnBrowse);
    pRow->addWidget(pBrowse);
    pLayout->addLayout(pRow);
    // m_showHelp is tested when Help is clicked and not while the dialog is built, because callers
    // set it after construction. With none set, the button does nothing.
    AddButtons(this, pLayout, [this] { OnOK(); }, [this] {
        if (m_showHelp)
            m_showHelp("VoiceTrackFilenameDlg");
    });
}

// Gathers the separate naming members into the one structure that the rule text, the default name
// and the final check all take, so the three work from the same rule.
VOICE_TRACK_NAMING CVoiceTrackFilenameDlg::Naming() const
{
    VOICE_TRACK_NAMING naming;
    naming.bUsePrefix = m_bUsePrefix;
    naming.strPrefix = m_strPrefix;
    naming.bUseNumericRange = m_bUseNumericRange;
    naming.nVTMin = m_nVTMin;
    naming.nVTMax = m_nVTMax;
    return naming;
}

int CVoiceTrackFilenameDlg::DoModal()
{
    // The rule text and the file name are worked out just when they are empty, so a caller can
    // supply either one itself. The naming members must be set before this point, since both
    // results come from them.
    if (m_strRuleText.empty())
        m_strRuleText = VoiceTrackRuleText(Naming());
    if (m_strFileName.empty())
        m_strFileName = DefaultVoiceTrackFileName(Naming(), m_strDefaultPlayPath);
    m_pRule->setText(Q(m_strRuleText));
    m_pFileName->setText(Q(m_strFileName));
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CVoiceTrackFilenameDlg::OnBrowse()
{
    // The typed text is taken over first so that the chooser can open on it. It stays in
    // m_strFileName even if the chooser is cancelled, so that member counts as a result only after
    // DoModal returns IDOK.
    m_strFileName = Text(m_pFileName);
    CFileSelectDlg chooser(this, "CheckDlg");
    chooser.m_strPrompt = "Please select the file or folder to check:";
    chooser.SetExtensionFilter(kProgramAudioFileTypes);
    // Splits at the last separator of either kind: D:\VT\VT_1.wav gives the folder D:\VT and the
    // name VT_1.wav. A bare name such as VT_1.wav, or one whose only separator is its first
    // character, leaves the chooser's own folder and name as they are.
    const size_t slash = m_strFileName.find_last_of("\\/");
    if (slash != std::string::npos && slash > 0)
    {
        chooser.m_strFolder = m_strFileName.substr(0, slash);
        chooser.m_strFileName = m_strFileName.substr(slash + 1);
    }
    if (chooser.DoModal() != IDOK)
        return;
    const std::string& folder = chooser.m_strFolder;
    // An empty folder skips AppendBackslash, and the result is then just the chosen file name.
    m_strFileName = (folder.empty() ? folder : AppendBackslash(folder)) + chooser.m_strFileName;
    m_pFileName->setText(Q(m_strFileName));
}

void CVoiceTrackFilenameDlg::OnOK()
{
    // CheckVoiceTrackFileName returns a message when the name breaks the rule and an empty
    // optional when it is accepted. The name is stored in both cases, but accept() is reached just
    // in the second, so IDOK means that the name passed the check.
    const std::string typed = Text(m_pFileName);
    if (const std::optional<std::string> error = CheckVoiceTrackFileName(Naming(), typed))
    {
        m_strFileName = typed;
        m_showError(*error, "Bad Filename");
        return;
    }
    m_strFileName = typed;
    accept();
}

// --- Seconds ------------------------------------------------------------------------------------

CVoiceTrackSecondsDlg::CVoiceTrackSecondsDlg(QWidget* pParent)
    : QDialog(pParent), m_pSeconds(WithControlId(new QSpinBox(this), IDC_SECONDS))
{
    setWindowTitle("Play Seconds From End");
    // The range also limits what DoModal puts in: an m_nSeconds of 120 is shown as 99, and OK then
    // returns 99.
    m_pSeconds->setRange(0, 99);
    auto* pLayout = new QVBoxLayout(this);
    auto* pForm = new QFormLayout;
    pForm->addRow("Seconds from the end of the first cut to begin playing:", m_pSeconds);
    pLayout->addLayout(pForm);
    AddButtons(this, pLayout, [this] {
        // The member is written on OK alone, so after a cancel it still holds the caller's value.
        m_nSeconds = m_pSeconds->value();
        accept();
    }, [this] {
        if (m_showHelp)
            m_showHelp("VoiceTrackSecondsDlg");
    });
}

int CVoiceTrackSecondsDlg::DoModal()
{
    m_pSeconds->setValue(m_nSeconds);
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

// --- Set-up -------------------------------------------------------------------------------------

CVoictTrackSetupDlg::CVoictTrackSetupDlg(CIniCache& store, std::vector<std::string> outputDevices,
                                         std::vector<std::string> inputDevices, QWidget* pParent)
    : QDialog(pParent), m_showError(ErrorBox(this)),
      m_pUsePrefix(WithControlId(new QCheckBox("Use a defined prefix", this), IDC_USE_PREFIX)),
      m_pPrefix(WithControlId(new QLineEdit(this), IDC_PREFIX)),
      m_pUseRange(WithControlId(new QCheckBox("Use a numeric range", this), IDC_USE_RANGE)),
      m_pMin(WithControlId(new QLineEdit(this), IDC_MIN)), m_pMax(WithControlId(new QLineEdit(this), IDC_MAX)),
      m_pAdjustIntro(WithControlId(
          new QCheckBox("Adjust Intro of this voive track to match when you start recording", this), IDC_ADJUST_INTRO)),
      m_pAdjustOutro(WithControlId(
          new QCheckBox("Adjust Outro of this voice track to match when you stop recording", this), IDC_ADJUST_OUTRO)),
      m_pStartAtOutro(WithControlId(
          new QCheckBox("Automatically start recording when the previous song's outro starts", this), IDC_START_AT_OUTRO)),
      m_pStartSameTime(WithControlId(
          new QCheckBox("Automatically start recording when you start the first song", this), IDC_START_SAME_TIME)),
      m_pStopAtIntroEnd(WithControlId(
          new QCheckBox("Automatically stop recording when the second song's intro ends", this), IDC_STOP_AT_INTRO_END)),
      m_pStopPlaying(WithControlId(
          new QCheckBox("Automatically stop playing second song when recording stops", this), IDC_STOP_PLAYING)),
      m_pRecordDevice(WithControlId(new QComboBox(this), IDC_RECORD_DEVICE)),
      m_pSetup(std::make_unique<CVoiceTrackSetup>(store, std::move(outputDevices), std::move(inputDevices)))
{
    setWindowTitle("Voice Track Setup");
    // The validator has no limits of its own, so it lets any int through, negative ones included.
    // Which ranges make sense is left to the check on OK. The edit field is the validator's parent
    // and deletes it.
    m_pMin->setValidator(new QIntValidator(m_pMin));
    m_pMax->setValidator(new QIntValidator(m_pMax));
    auto* pLayout = new QVBoxLayout(this);

    auto* pNaming = new QGroupBox("Voice track file naming convention:", this);
    auto* pNamingForm = new QFormLayout(pNaming);
    pNamingForm->addRow(m_pUsePrefix);
    pNamingForm->addRow("Prefix (for example VT_):", m_pPrefix);
    pNamingForm->addRow(m_pUseRange);
    pNamingForm->addRow("Min:", m_pMin);
    pNamingForm->addRow("Max:", m_pMax);
    pLayout->addWidget(pNaming);

    auto* pAdjust = new QGroupBox("Intro/Outro Adjustment", this);
    auto* pAdjustLayout = new QVBoxLayout(pAdjust);
    pAdjustLayout->addWidget(m_pAdjustIntro);
    pAdjustLayout->addWidget(m_pAdjustOutro);
    pLayout->addWidget(pAdjust);

    auto* pAuto = new QGroupBox("Automatic Starts and Stops", this);
    auto* pAutoLayout = new QVBoxLayout(pAuto);
    for (QCheckBox* pBox : {m_pStartAtOutro, m_pStartSameTime, m_pStopAtIntroEnd, m_pStopPlaying})
        pAutoLayout->addWidget(pBox);
    pLayout->addWidget(pAuto);

    auto* pDevices = new QGroupBox("Audio Device", this);
    auto* pDeviceForm = new QFormLayout(pDevices);
    for (int nSlot = 0; nSlot < 3; ++nSlot)
    {
        // The three boxes take the consecutive ids 2469, 2470 and 2471. Entries are added in the
        // order of the set-up's list, because the box index is used unchanged as m_anPlayIndex.
        m_apPlayDevices[nSlot] = WithControlId(new QComboBox(this), IDC_PLAY_DEVICE0 + nSlot);
        for (const std::string& entry : m_pSetup->PlayDeviceList())
            m_apPlayDevices[nSlot]->addItem(Q(entry));
        // The ampersand comes before the number, so the labels read Play Device 0 to 2 with the
        // digit as the shortcut key.
        pDeviceForm->addRow(QString("Play Device &%1:").arg(nSlot), m_apPlayDevices[nSlot]);
    }
    for (const std::string& entry : m_pSetup->RecordDeviceList())
        m_pRecordDevice->addItem(Q(entry));
    pDeviceForm->addRow("&Record Device 0:", m_pRecordDevice);
    pLayout->addWidget(pDevices);

    // The two naming boxes work as one choice.
    connect(m_pUsePrefix, &QCheckBox::clicked, this, [this] {
        // Reading the controls first keeps what was typed in the other fields, which FillControls
        // would otherwise overwrite with older values. The signal is clicked, which setChecked
        // doesn't send, so the refill can't start this handler again.
        ReadControls();
        m_pSetup->ChooseUsePrefix();
        FillControls();
    });
    connect(m_pUseRange, &QCheckBox::clicked, this, [this] {
        ReadControls();
        m_pSetup->ChooseNumericRange();
        FillControls();
    });
    AddButtons(this, pLayout, [this] { OnOK(); }, [this] {
        if (m_showHelp)
            m_showHelp("VoiceTrackSetupDlg");
    });
    // The dialog always shows one of the two naming rules chosen.
    if (m_pSetup->m_naming.bUsePrefix)
        m_pSetup->ChooseUsePrefix();
    else
        m_pSetup->ChooseNumericRange();
    // Has to come after the device boxes are filled, because an index set on an empty combo box
    // selects nothing.
    FillControls();
}

CVoictTrackSetupDlg::~CVoictTrackSetupDlg() = default;

// Copies the set-up object into the controls, as the counterpart of ReadControls. A new option
// needs a line in both, or it is lost between the screen and the set-up.
void CVoictTrackSetupDlg::FillControls()
{
    const VOICE_TRACK_NAMING& naming = m_pSetup->m_naming;
    m_pUsePrefix->setChecked(naming.bUsePrefix);
    m_pUseRange->setChecked(naming.bUseNumericRange);
    m_pPrefix->setText(Q(naming.strPrefix));
    m_pMin->setText(QString::number(naming.nVTMin));
    m_pMax->setText(QString::number(naming.nVTMax));
    // bUsePrefix alone decides which fields can be edited: the prefix when it is set, otherwise
    // Min and Max.
    m_pPrefix->setEnabled(naming.bUsePrefix);
    m_pMin->setEnabled(!naming.bUsePrefix);
    m_pMax->setEnabled(!naming.bUsePrefix);
    const VOICE_TRACK_OPTIONS& options = m_pSetup->m_options;
    m_pAdjustIntro->setChecked(options.bAdjustIntro);
    m_pAdjustOutro->setChecked(options.bAdjustOutro);
    m_pStartAtOutro->setChecked(options.bStartAtOutro);
    m_pStartSameTime->setChecked(options.bStartSameTime);
    m_pStopAtIntroEnd->setChecked(options.bStopAtEndOfIntro);
    m_pStopPlaying->setChecked(options.bStopPlayWhenRecordingStops);
    for (int nSlot = 0; nSlot < 3; ++nSlot)
        m_apPlayDevices[nSlot]->setCurrentIndex(m_pSetup->m_anPlayIndex[static_cast<size_t>(nSlot)]);
    m_pRecordDevice->setCurrentIndex(m_pSetup->m_nRecordIndex);
}

// Copies the controls into the set-up object without checking them. Disabled fields are read too,
// so the values of the naming rule not in use are kept.
void CVoictTrackSetupDlg::ReadControls()
{
    VOICE_TRACK_NAMING& naming = m_pSetup->m_naming;
    naming.bUsePrefix = m_pUsePrefix->isChecked();
    naming.bUseNumericRange = m_pUseRange->isChecked();
    naming.strPrefix = Text(m_pPrefix);
    // The validator still allows an unfinished entry such as an empty field or a lone minus sign
    // while typing. toInt turns such text into 0.
    naming.nVTMin = m_pMin->text().toInt();
    naming.nVTMax = m_pMax->text().toInt();
    VOICE_TRACK_OPTIONS& options = m_pSetup->m_options;
    options.bAdjustIntro = m_pAdjustIntro->isChecked();
    options.bAdjustOutro = m_pAdjustOutro->isChecked();
    options.bStartAtOutro = m_pStartAtOutro->isChecked();
    options.bStartSameTime = m_pStartSameTime->isChecked();
    options.bStopAtEndOfIntro = m_pStopAtIntroEnd->isChecked();
    options.bStopPlayWhenRecordingStops = m_pStopPlaying->isChecked();
    // A box with nothing selected reports -1, which is stored as 0, the first entry. An index of 2
    // stays 2.
    for (int nSlot = 0; nSlot < 3; ++nSlot)
        m_pSetup->m_anPlayIndex[static_cast<size_t>(nSlot)] = std::max(0, m_apPlayDevices[nSlot]->currentIndex());
    m_pSetup->m_nRecordIndex = std::max(0, m_pRecordDevice->currentIndex());
}

int CVoictTrackSetupDlg::DoModal()
{
    // Nothing is filled in here, because the constructor has already loaded the controls.
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CVoictTrackSetupDlg::OnOK()
{
    // Save works on the set-up object, so the controls must be read first. If it returns a
    // message, the dialog stays open and the next OK reads everything again. IDOK therefore means
    // that Save reported no error.
    ReadControls();
    if (const std::optional<std::string> error = m_pSetup->Save())
    {
        m_showError(*error, "Invalid Values");
        return;
    }
    accept();
}
