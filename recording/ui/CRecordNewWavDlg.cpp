/*
 * Builds the record dialog and carries values between its controls and the CRecordNewCart it owns,
 * which holds the folder lines, the selection, the file name and the metadata. DoModal has
 * OnInitDialog fill the controls and then runs the dialog. For OK, Nav Down and a double click,
 * ReadControls copies the controls into the recorder, the recorder acts, and ShowFolders shows the
 * state it is left in. The dialog is accepted only when the recorder's OnOK or OnDoubleClick
 * returns true.
 */
#include "recording/ui/CRecordNewWavDlg.h"

#include "core/PathText.h"
#include "platform/COleDateTime.h"
#include "ui/controls/BuddyLabel.h"
#include "ui/controls/CDateEdit.h"
#include "ui/controls/CTimeEdit.h"
#include "ui/dialogs/DialogResult.h"
#include "ui/controls/WithControlId.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cstdio>

namespace
{
constexpr int kTimeOfDayFormat = 7;

// Q and S convert between the recorder's std::string and Qt's QString; both take the std::string
// as UTF-8.
QString Q(const std::string& text) { return QString::fromStdString(text); }
std::string S(const QString& text) { return text.toStdString(); }

// The user may type a text that is not in the list, so the value is read with currentText and not
// by index.
QComboBox* EditableCombo(QWidget* pParent, int nId, const std::vector<std::string>& items)
{
    auto* pCombo = WithControlId(new QComboBox(pParent), nId);
    pCombo->setEditable(true);
    for (const std::string& item : items)
        pCombo->addItem(Q(item));
    return pCombo;
}

void ShowDate(CDateEdit& edit, const std::string& text)
{
    int nMonth = 0, nDay = 0, nYear = 0;
    // All three numbers are needed: "7/4/2025" is passed on as year 2025, month 7, day 4, while an
    // empty text or "7/4" clears the field.
    if (std::sscanf(text.c_str(), "%d/%d/%d", &nMonth, &nDay, &nYear) == 3)
        edit.SetDate(COleDateTime(nYear, nMonth, nDay, 0, 0, 0));
    else
        edit.Clear();
}

void ShowTime(CTimeEdit& edit, const std::string& text)
{
    int nHours = 0, nMinutes = 0, nSeconds = 0;
    // The seconds are required as well: "13:05:00" sets 13, 5 and 0, but "13:05" gives only two
    // numbers and clears the field.
    if (std::sscanf(text.c_str(), "%d:%d:%d", &nHours, &nMinutes, &nSeconds) == 3)
        edit.SetTime(nHours, nMinutes, nSeconds, 0, kTimeOfDayFormat);
    else
        edit.Clear();
}
} // namespace

// services is copied into the recorder, so its clock and user name can still be taken from it
// afterwards. The clock is kept as a function and called in OnInitDialog, so the metadata starts
// from the time of opening and not of construction.
CRecordNewWavDlg::CRecordNewWavDlg(RECORD_NEW_CART_SERVICES services, RECORD_NEW_WAV_OPTIONS options,
                                   const std::string& initialFolder, QWidget* pParent)
    : QDialog(pParent), m_recorder(services, initialFolder), m_options(std::move(options)), m_now(services.Now),
      m_strUserName(services.strUserName)
{
    setWindowTitle("Record");
    BuildControls();
}

// Creates the controls as children of the dialog, so Qt deletes them with it. Two steps depend on
// order: m_metadataControls is filled after its controls are made, and the event filter goes on
// last, because a child created later would not have it.
void CRecordNewWavDlg::BuildControls()
{
    auto* pLayout = new QHBoxLayout(this);
    auto* pLeft = new QVBoxLayout;
    auto* pRight = new QFormLayout;
    pLayout->addLayout(pLeft);
    pLayout->addLayout(pRight);

    m_pFileName = WithControlId(new QLineEdit(this), IDC_FILENAME);
    auto* pNameLabel = new QLabel("&Filename (if no filename is provided one will be automaticaly created)", this);
    pNameLabel->setBuddy(m_pFileName);
    pLeft->addWidget(pNameLabel);
    pLeft->addWidget(m_pFileName);

    auto* pCartRow = new QHBoxLayout;
    m_pCartAliases = WithControlId(new QComboBox(this), IDC_CART_ALIASES);
    auto* pAssign = WithControlId(new QPushButton("Assign Cart", this), IDC_ASSIGN_CART);
    pCartRow->addWidget(m_pCartAliases, 1);
    pCartRow->addWidget(pAssign);
    pLeft->addLayout(pCartRow);
    connect(pAssign, &QPushButton::clicked, this, &CRecordNewWavDlg::OnAssignCart);

    m_pAudio = WithControlId(new QRadioButton("Rec/Edit Audio/Cut &1", this), IDC_AUDIO);
    m_pPicture = WithControlId(new QRadioButton("Picture &2", this), IDC_PICTURE);
    m_pVideo = WithControlId(new QRadioButton("Video &3", this), IDC_VIDEO);
    m_pAnnouncement = WithControlId(new QRadioButton("Announcement\nUnderwriting &4", this), IDC_ANNOUNCEMENT);
    auto* pTypes = new QHBoxLayout;
    for (auto [pRadio, type] : {std::pair{m_pAudio, NewCartType::AudioCut}, std::pair{m_pPicture, NewCartType::Picture},
                                std::pair{m_pVideo, NewCartType::Video},
                                std::pair{m_pAnnouncement, NewCartType::Announcement}})
    {
        pTypes->addWidget(pRadio);
        // clicked is sent for the user's click but not for setChecked, so SetMediaType can set the
        // buttons without being called again.
        connect(pRadio, &QRadioButton::clicked, this, [this, type] { SetMediaType(type); });
    }
    pLeft->addLayout(pTypes);
    m_pOverwrite = WithControlId(new QCheckBox("O&verwrite existing File", this), IDC_OVERWRITE);
    pLeft->addWidget(m_pOverwrite);

    pLeft->addWidget(new QLabel("Selected Folder:", this));
    m_pFolderDisplay = WithControlId(new QLabel(this), IDC_FOLDER_DISPLAY);
    pLeft->addWidget(m_pFolderDisplay);
    m_pSelectFolder = WithControlId(new QPushButton("Select &Folder", this), IDC_SELECT_FOLDER);
    connect(m_pSelectFolder, &QPushButton::clicked, this, &CRecordNewWavDlg::OnSelectFolder);
    pLeft->addWidget(m_pSelectFolder);
    m_pFolders = WithControlId(new QListWidget(this), IDC_FOLDERS);
    auto* pFoldersLabel = new QLabel("&Custom Folder", this);
    pFoldersLabel->setBuddy(m_pFolders);
    pLeft->addWidget(pFoldersLabel);
    pLeft->addWidget(m_pFolders, 1);
    // Up and Down still move through the list, as eventFilter takes only Left and Right; each new
    // row reaches the recorder through this signal.
    connect(m_pFolders, &QListWidget::currentRowChanged, this, &CRecordNewWavDlg::OnFolderRowChanged);
    connect(m_pFolders, &QListWidget::itemDoubleClicked, this, &CRecordNewWavDlg::OnFolderDoubleClicked);
    auto* pNavigation = new QHBoxLayout;
    auto* pHome = WithControlId(new QPushButton("&Home", this), IDC_HOME);
    auto* pDown = WithControlId(new QPushButton("Nav Down (Ctrl + Right)", this), IDC_NAV_DOWN);
    auto* pUp = WithControlId(new QPushButton("Nav Up (Ctrl + Left)", this), IDC_NAV_UP);
    pNavigation->addWidget(pHome);
    pNavigation->addWidget(pDown);
    pNavigation->addWidget(pUp);
    pLeft->addLayout(pNavigation);
    connect(pHome, &QPushButton::clicked, this, &CRecordNewWavDlg::OnHome);
    connect(pDown, &QPushButton::clicked, this, &CRecordNewWavDlg::OnNavigateDown);
    connect(pUp, &QPushButton::clicked, this, &CRecordNewWavDlg::OnNavigateUp);

    m_pSavedBy = WithControlId(new QLineEdit(this), IDC_SAVED_BY);
    m_pCategory = EditableCombo(this, IDC_CATEGORY, {});
    m_pStatus = EditableCombo(this, IDC_STATUS, {});
    m_pDescription = WithControlId(new QLineEdit(this), IDC_DESCRIPTION);
    m_pOutcue = WithControlId(new QLineEdit(this), IDC_OUTCUE);
    m_pArtist = WithControlId(new QLineEdit(this), IDC_ARTIST);
    m_pStartDate = WithControlId(new CDateEdit(this), IDC_START_DATE);
    m_pStartTime = WithControlId(new CTimeEdit(this), IDC_START_TIME);
    m_pStopDate = WithControlId(new CDateEdit(this), IDC_STOP_DATE);
    m_pStopTime = WithControlId(new CTimeEdit(this), IDC_STOP_TIME);
    m_pLastPlayed = WithControlId(new CDateEdit(this), IDC_LAST_PLAYED);
    m_pTimesPlayed = WithControlId(new QLineEdit(this), IDC_TIMES_PLAYED);
    m_pOutroTime = WithControlId(new QLineEdit(this), IDC_OUTRO_TIME);
    m_pIntroTime = WithControlId(new QLineEdit(this), IDC_INTRO_TIME);
    // ReadControls passes the chosen text itself to the metadata, so changing one of these
    // captions changes the value the recorder gets.
    m_pOutroFade = EditableCombo(this, IDC_OUTRO_FADE, {"None", "Fade Down", "Talk over next cart", "EOM"});
    m_pIntroFade = EditableCombo(this, IDC_INTRO_FADE, {"None", "Fade up", "Talk over previous cart"});
    m_pTag1 = WithControlId(new QPlainTextEdit(this), IDC_TAG1);
    // setText obeys these limits just as typing does: a user name of more than 8 characters is cut
    // when ShowMetadata shows it, and ReadControls then hands on the cut form.
    m_pSavedBy->setMaxLength(8);
    m_pDescription->setMaxLength(45);
    m_pOutcue->setMaxLength(25);
    m_pArtist->setMaxLength(25);
    // Four characters hold a value such as "1.25"; the fifth character of "10.25" does not go in.
    m_pOutroTime->setMaxLength(4);
    m_pIntroTime->setMaxLength(4);

    auto* pResetStart = WithControlId(new QPushButton("Reset Start", this), IDC_RESET_START);
    auto* pResetStop = WithControlId(new QPushButton("Reset Stop", this), IDC_RESET_STOP);
    // Date and time are cleared as a pair, because ReadControls hands them on as separate texts
    // and a time left behind would still reach the recorder.
    connect(pResetStart, &QPushButton::clicked, this, [this] {
        m_pStartDate->Clear();
        m_pStartTime->Clear();
    });
    connect(pResetStop, &QPushButton::clicked, this, [this] {
        m_pStopDate->Clear();
        m_pStopTime->Clear();
    });
    // The row's layout is made without a parent; addRow hands it to the form layout, which owns it
    // from then on.
    auto dateRow = [this](CDateEdit* pDate, CTimeEdit* pTime, QPushButton* pReset) {
        auto* pRow = new QHBoxLayout;
        pRow->addWidget(pDate);
        pRow->addWidget(pTime);
        pRow->addWidget(pReset);
        return pRow;
    };
    pRight->addRow("&Saved by:", m_pSavedBy);
    pRight->addRow("Ca&tegory:", m_pCategory);
    pRight->addRow("Stat&us:", m_pStatus);
    pRight->addRow("&Description or Song Title:", m_pDescription);
    pRight->addRow("Outcu&e or Outro Text:", m_pOutcue);
    pRight->addRow("&Artist:", m_pArtist);
    // Rows of several fields: the label's key goes to the date.
    pRight->addRow(BuddyLabel("Sta&rt Date: Don't play before:", m_pStartDate),
                   dateRow(m_pStartDate, m_pStartTime, pResetStart));
    pRight->addRow(BuddyLabel("Stop Date: Do&n't play after:", m_pStopDate),
                   dateRow(m_pStopDate, m_pStopTime, pResetStop));
    pRight->addRow("La&st played:", m_pLastPlayed);
    pRight->addRow("T&imes played:", m_pTimesPlayed);
    pRight->addRow("O&utro time in seconds n.nn:", m_pOutroTime);
    pRight->addRow("Intro time in seconds &n.nn:", m_pIntroTime);
    pRight->addRow("Outro &Fade:", m_pOutroFade);
    pRight->addRow("Intro Fade &4:", m_pIntroFade);
    pRight->addRow("Ta&g1:", m_pTag1);
    // SetMediaType turns these controls on and off. m_pTag1 is not among them and stays enabled
    // for every type; a new field has to be added here if it is to follow the type.
    m_metadataControls = {m_pDescription, m_pOutcue,   m_pArtist,    m_pSavedBy,     m_pOutroTime,  m_pIntroTime,
                          m_pOutroFade,   m_pIntroFade, m_pCategory, m_pStatus,      m_pLastPlayed, m_pTimesPlayed,
                          m_pStartDate,   m_pStopDate,  m_pStartTime, m_pStopTime};

    auto* pButtons = new QDialogButtonBox(this);
    QPushButton* pOk = WithControlId(pButtons->addButton("&OK/Launch", QDialogButtonBox::AcceptRole), IDOK);
    QPushButton* pCancel = WithControlId(pButtons->addButton("&Cancel", QDialogButtonBox::RejectRole), IDCANCEL);
    QPushButton* pHelp = WithControlId(pButtons->addButton("&Help", QDialogButtonBox::HelpRole), IDC_HELP);
    pOk->setDefault(true);
    // Connected to OnOK and not to accept, so that the dialog stays open when the recorder makes
    // no file.
    connect(pOk, &QPushButton::clicked, this, &CRecordNewWavDlg::OnOK);
    connect(pCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(pHelp, &QPushButton::clicked, this, [this] {
        // The callback may be unset, and calling an empty std::function throws.
        if (m_options.ShowHelp)
            m_options.ShowHelp("RecordNewWaveDlg");
    });
    pRight->addRow(pButtons);
    // The arrows move through the folders wherever the focus is, before the control sees them.
    for (QWidget* pChild : findChildren<QWidget*>())
        pChild->installEventFilter(this);
}

// Sees a child's events before the child does. Left and Right, alone or with Ctrl, become folder
// moves; with Shift or Alt they pass on, so Shift+Left still selects text in a field. Returning
// true keeps the event from the child.
bool CRecordNewWavDlg::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pEvent->type() == QEvent::KeyPress || pEvent->type() == QEvent::ShortcutOverride)
    {
        const auto* pKey = static_cast<QKeyEvent*>(pEvent);
        // Arrows on the number pad carry KeypadModifier, as do the ordinary arrows on macOS.
        // Without taking it out they would match neither of the two cases below.
        const Qt::KeyboardModifiers modifiers = pKey->modifiers() & ~Qt::KeypadModifier;
        const bool bArrow = pKey->key() == Qt::Key_Right || pKey->key() == Qt::Key_Left;
        if (bArrow && (modifiers == Qt::NoModifier || modifiers == Qt::ControlModifier))
        {
            // The override is only claimed, so that the key press itself arrives here.
            pEvent->accept();
            if (pEvent->type() == QEvent::KeyPress)
            {
                if (pKey->key() == Qt::Key_Right)
                    OnNavigateDown();
                else
                    OnNavigateUp();
            }
            return true;
        }
    }
    return QDialog::eventFilter(pWatched, pEvent);
}

// Only remembers the name. OnInitDialog puts it into the box, so this has to be called before
// DoModal.
void CRecordNewWavDlg::SetFixedTargetPath(const std::string& fileName)
{
    m_strPresetName = fileName;
    m_bNamePreset = true;
}

// Metadata and type are set before the recorder opens, and a failed Open returns before any list
// is filled. ShowFolders comes last, so the lock state and the recorder's own file name, if it has
// one, override what was set before.
bool CRecordNewWavDlg::OnInitDialog()
{
    m_recorder.m_metadata = InitialNewCartMetadata(m_strUserName, m_options.strCategory,
                                                   m_options.strStatus, m_options.nStopDateIncrement, m_now());
    SetMediaType(NewCartTypeFromSetting(m_options.nRadioButton));
    if (!m_recorder.Open())
        return false;
    // Qt makes the first item added to an empty combo box current. ShowMetadata therefore has to
    // follow these loops, or the first status and category would show instead of those in the
    // metadata.
    for (const std::string& name : m_options.statusNames)
        m_pStatus->addItem(Q(name));
    for (const std::string& name : m_options.categoryNames)
        m_pCategory->addItem(Q(name));
    if (m_bNamePreset)
        m_pFileName->setText(Q(m_strPresetName));
    m_pOverwrite->setChecked(m_options.bCheckOverwriteBox);
    m_pSelectFolder->setEnabled(m_options.bAdvancedNavigation);
    for (const std::string& line : m_options.cartAliasLines)
        m_pCartAliases->addItem(Q(line));
    // With no alias lines the index is -1, and OnAssignCart passes it on as it is.
    m_pCartAliases->setCurrentIndex(m_options.cartAliasLines.empty() ? -1 : 0);
    ShowMetadata();
    ShowFolders();
    return true;
}

// Gives IDCANCEL without showing anything when the dialog cannot open, so a caller can't tell that
// from the user's Cancel.
int CRecordNewWavDlg::DoModal()
{
    if (!OnInitDialog())
        return IDCANCEL;
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

std::string CRecordNewWavDlg::GetTargetFolder() const { return AppendBackslash(m_recorder.GetTargetFolder()); }

// Serves both the opening and the radio buttons. For a picture or a video the metadata fields are
// turned off but not emptied, so their values are still there when the type changes back, and
// ReadControls reads them either way.
void CRecordNewWavDlg::SetMediaType(NewCartType type)
{
    m_recorder.m_type = type;
    m_pAudio->setChecked(type == NewCartType::AudioCut);
    m_pPicture->setChecked(type == NewCartType::Picture);
    m_pVideo->setChecked(type == NewCartType::Video);
    m_pAnnouncement->setChecked(type == NewCartType::Announcement);
    const bool bAudio = type == NewCartType::AudioCut || type == NewCartType::Announcement;
    for (QWidget* pControl : m_metadataControls)
        pControl->setEnabled(bAudio);
    // The list is only ever turned on here, and not while a cart alias holds the folder.
    // ShowFolders is the place that sets it in both directions.
    if (bAudio && !m_recorder.IsCartAliasLocked())
        m_pFolders->setEnabled(true);
}

// Copies the controls into the recorder, which does not see typing until this runs. Any action
// that needs the name, the overwrite choice or the metadata has to call it first.
void CRecordNewWavDlg::ReadControls()
{
    m_recorder.m_strFileName = S(m_pFileName->text());
    m_recorder.m_bOverwrite = m_pOverwrite->isChecked();
    NEW_CART_METADATA& values = m_recorder.m_metadata;
    values.strTag1 = S(m_pTag1->toPlainText());
    values.strDescription = S(m_pDescription->text());
    values.strOutcue = S(m_pOutcue->text());
    values.strArtist = S(m_pArtist->text());
    values.strLastPlayed = m_pLastPlayed->GetText();
    values.strTimesPlayed = S(m_pTimesPlayed->text());
    values.strSavedBy = S(m_pSavedBy->text());
    values.strOutroTime = S(m_pOutroTime->text());
    values.strIntroTime = S(m_pIntroTime->text());
    values.strCategory = S(m_pCategory->currentText());
    values.strStatus = S(m_pStatus->currentText());
    values.strOutroFade = S(m_pOutroFade->currentText());
    values.strIntroFade = S(m_pIntroFade->currentText());
    values.strStartDate = m_pStartDate->GetText();
    values.strStartTime = m_pStartTime->GetText();
    values.strStopDate = m_pStopDate->GetText();
    values.strStopTime = m_pStopTime->GetText();
}

// Runs at the opening only. Description, outcue, artist, last played, times played, intro and
// outro time and Tag1 are not filled from the metadata; a start value for one of them would need a
// line here, or ReadControls would replace it with what the control holds.
void CRecordNewWavDlg::ShowMetadata()
{
    const NEW_CART_METADATA& values = m_recorder.m_metadata;
    m_pSavedBy->setText(Q(values.strSavedBy));
    m_pCategory->setCurrentText(Q(values.strCategory));
    m_pStatus->setCurrentText(Q(values.strStatus));
    m_pOutroFade->setCurrentText(Q(values.strOutroFade));
    m_pIntroFade->setCurrentText(Q(values.strIntroFade));
    ShowDate(*m_pStartDate, values.strStartDate);
    ShowTime(*m_pStartTime, values.strStartTime);
    ShowDate(*m_pStopDate, values.strStopDate);
    ShowTime(*m_pStopTime, values.strStopTime);
}

void CRecordNewWavDlg::ShowFolders()
{
    // clear and setCurrentRow would send currentRowChanged, and OnFolderRowChanged would then
    // change the recorder's selection while it is being shown. The signals stay blocked until the
    // method returns.
    const QSignalBlocker blocker(m_pFolders);
    m_pFolders->clear();
    for (const std::string& line : m_recorder.m_folderLines)
        m_pFolders->addItem(Q(line));
    m_pFolders->setCurrentRow(m_recorder.m_nSelection);
    // A negative selection means that no line is chosen, so the highlight is taken off as well as
    // the current row.
    if (m_recorder.m_nSelection < 0)
        m_pFolders->clearSelection();
    m_pFolders->setEnabled(!m_recorder.IsCartAliasLocked());
    m_pFolderDisplay->setText(Q(m_recorder.GetFolderDisplay()));
    // The recorder's name wins. When it has none the box keeps its own text, so a typed or preset
    // name is not wiped by a refresh.
    m_pFileName->setText(Q(m_recorder.m_strFileName.empty() ? S(m_pFileName->text()) : m_recorder.m_strFileName));
}

// nRow is -1 when no row is current. Only the folder text is refreshed: calling ShowFolders here
// would rebuild the list from within its own signal.
void CRecordNewWavDlg::OnFolderRowChanged(int nRow)
{
    m_recorder.SelectLine(nRow);
    m_pFolderDisplay->setText(Q(m_recorder.GetFolderDisplay()));
}

void CRecordNewWavDlg::OnOK()
{
    ReadControls();
    const bool bMade = m_recorder.OnOK();
    // Shown whatever the result, because the recorder's state may have changed even if no file was
    // made.
    ShowFolders();
    if (bMade)
        accept();
    else
        m_pFolders->setFocus();
}

void CRecordNewWavDlg::OnHome()
{
    m_recorder.OnHome();
    ShowFolders();
    m_pFolders->setFocus();
}

// Also reached from eventFilter with Right and Ctrl+Right, so the focus may move here from any
// field to the folder list.
void CRecordNewWavDlg::OnNavigateDown()
{
    ReadControls();
    m_recorder.NavigateDown();
    ShowFolders();
    m_pFolders->setFocus();
}

void CRecordNewWavDlg::OnNavigateUp()
{
    m_recorder.NavigateUp();
    ShowFolders();
}

void CRecordNewWavDlg::OnSelectFolder()
{
    // Nothing happens if the recorder does not allow a change or no chooser was given; a cancelled
    // chooser returns no folder and leaves the recorder alone.
    if (!m_recorder.CanChangeFolder() || !m_options.ChooseFolder)
        return;
    const std::optional<std::string> folder = m_options.ChooseFolder(m_recorder.GetTargetFolder());
    if (!folder)
        return;
    m_recorder.OnSelectFolder(*folder);
    ShowFolders();
}

void CRecordNewWavDlg::OnAssignCart()
{
    ReadControls();
    std::string name;
    std::string folder;
    // The callback gets the position of the chosen alias line and fills name and folder. On false
    // both are dropped and the dialog stays as it was.
    if (!m_options.AssignCart || !m_options.AssignCart(m_pCartAliases->currentIndex(), name, folder))
        return;
    m_recorder.OnAssignCart(name, folder);
    ShowFolders();
}

// The first press of the double click has already made the row current, so the recorder knows the
// line by now. A true result closes the dialog as OK does; otherwise the list is shown afresh.
void CRecordNewWavDlg::OnFolderDoubleClicked()
{
    ReadControls();
    const bool bMade = m_recorder.OnDoubleClick();
    ShowFolders();
    if (bMade)
        accept();
}
