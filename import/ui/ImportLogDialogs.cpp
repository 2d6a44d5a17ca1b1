/*
 * Builds five Qt dialogs used around a log import: a progress window, a report viewer, a page of
 * import details, a prefix question and a settings form. Each constructor creates its widgets and
 * wires its buttons, and the work happens later in the handlers. The std::function hooks are
 * tested at the moment of use, so an owner may set them after construction; for messages, the save
 * name and the Clear History question an empty hook falls back to a real dialog. The report viewer
 * also needs its public strings filled before Load() is called. The progress window and the
 * settings form keep references to objects of the caller, which must outlive them.
 */
#include "import/ui/ImportLogDialogs.h"

#include "core/files/CFTPFile.h"
#include "core/CFileString.h"
#include "import/CImportLogStatusDlg.h"
#include "platform/CFile.h"
#include "ui/controls/BuddyLabel.h"
#include "ui/CGenericPrint.h"
#include "ui/dialogs/CQVFileDialog.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <fstream>

namespace
{
// Reads the bytes as UTF-8; toStdString() in the handlers gives UTF-8 back, so text keeps its
// characters on the way through a widget.
QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// The hook, when set, replaces the modal box entirely. It takes the text before the caption, while
// QMessageBox takes the caption first, hence the swapped arguments.
void Error(const std::function<void(const std::string&, const std::string&)>& hook, QWidget* pParent,
           const std::string& text, const std::string& caption)
{
    if (hook)
        hook(text, caption);
    else
        QMessageBox::critical(pParent, Q(caption), Q(text));
}

// The handler is tied to pContext, so Qt drops the connection when that object is destroyed and a
// lambda that captured the dialog cannot run after it. The button has no parent until the row's
// layout is installed in a dialog.
QPushButton* AddButton(QBoxLayout* pRow, const char* text, QObject* pContext, std::function<void()> onClick)
{
    auto* pButton = new QPushButton(QString::fromUtf8(text));
    pRow->addWidget(pButton);
    QObject::connect(pButton, &QPushButton::clicked, pContext, std::move(onClick));
    return pButton;
}
} // namespace

// --- Import Status -------------------------------------------------------------------------------

CImportLogStatusWindow::CImportLogStatusWindow(CImportLogStatusDlg& engine, std::function<uint64_t()> tick,
                                               QWidget* pParent)
    : QDialog(pParent), m_engine(engine), m_tick(std::move(tick)), m_pTimer(new QTimer(this)),
      m_pCart(new QLabel("0")), m_pCartTotal(new QLabel("0")), m_pLine(new QLabel("0")), m_pLastLine(new QLabel("0"))
{
    setWindowTitle("Import Status");
    auto* pGrid = new QGridLayout;
    pGrid->addWidget(new QLabel("Importing Cart"), 0, 0);
    pGrid->addWidget(m_pCart, 0, 1);
    pGrid->addWidget(new QLabel("of"), 0, 2);
    pGrid->addWidget(m_pCartTotal, 0, 3);
    pGrid->addWidget(new QLabel("Reading Line"), 1, 0);
    pGrid->addWidget(m_pLine, 1, 1);
    pGrid->addWidget(new QLabel("of"), 1, 2);
    pGrid->addWidget(m_pLastLine, 1, 3);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pGrid);
    pLayout->addWidget(pButtons);
    connect(m_pTimer, &QTimer::timeout, this, &CImportLogStatusWindow::OnTimer);
    // Starting the timer here is enough to drive the import: ticks arrive as soon as an event loop
    // runs, with no separate start call.
    m_pTimer->start(CImportLogStatusDlg::kTimerIntervalMs);
}

// Advances the engine by one step, then copies its counters to the labels. The labels are read
// after the step and before the end is handled, so the last step's numbers are shown too.
void CImportLogStatusWindow::OnTimer()
{
    const bool bFinished = m_engine.Step(m_tick());
    m_pCart->setText(QString::number(m_engine.CartsProduced()));
    m_pCartTotal->setText(QString::number(m_engine.CartsTotal()));
    m_pLine->setText(QString::number(m_engine.LineShown()));
    m_pLastLine->setText(QString::number(m_engine.LastLine()));
    if (bFinished)
    {
        // reject() only hides the dialog, and a running timer would go on calling Step() on an
        // engine that has already finished.
        m_pTimer->stop();
        // A finished import therefore ends with the same result code as Cancel; a caller cannot
        // tell the two apart by that code.
        reject();
    }
}

// --- Import Report -------------------------------------------------------------------------------

CFileDisplayDlg::CFileDisplayDlg(QWidget* pParent)
    : QDialog(pParent), m_pTitle(new QLabel), m_pText(new QTextEdit)
{
    m_pText->setReadOnly(true);
    // A report line stays on one screen line, so columns made with spaces keep their alignment in
    // the fixed-pitch font.
    m_pText->setLineWrapMode(QTextEdit::NoWrap);
    QFont font("Courier New");
    // Where Courier New is not installed, the hint makes Qt look for another typewriter face.
    font.setStyleHint(QFont::TypeWriter);
    m_pText->setFont(font);
    auto* pRow = new QHBoxLayout;
    AddButton(pRow, "&Save", this, [this] { OnSave(); });
    AddButton(pRow, "&Close", this, [this] { reject(); });
    AddButton(pRow, "&Print", this, [this] { OnPrint(); });
    // With no ShowHelpTopic hook the button does nothing.
    AddButton(pRow, "&Help", this, [this] {
        if (ShowHelpTopic)
            ShowHelpTopic("FileDisplayDlg");
    });
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pTitle);
    // The stretch factor gives the text view the extra height when the dialog is enlarged.
    pLayout->addWidget(m_pText, 1);
    pLayout->addLayout(pRow);
    resize(760, 520);
}

// Takes the caption, title and file name from the public members, so they must be set first. A
// file that does not open leaves the view empty.
void CFileDisplayDlg::Load()
{
    setWindowTitle(Q(m_strCaption));
    m_pTitle->setText(Q(m_strTitle));
    // The whole report is shown, so that Save never writes back a text cut short.
    std::string text;
    CFileString file;
    if (file.Open(m_strFile, CFile::modeRead | CFile::shareDenyWrite | CFile::typeText))
    {
        std::string line;
        bool bFirst = true;
        while (file.ReadString(line))
        {
            // The line break goes between lines, not after the last one. A flag is used because
            // text may still be empty after a blank first line: the lines "" and "A" must give
            // "\nA", not "A".
            if (!bFirst)
                text += '\n';
            text += line;
            bFirst = false;
        }
        file.Close();
    }
    // Set as plain text, so anything in a report that looks like HTML is shown literally.
    m_pText->setPlainText(Q(text));
}

QString CFileDisplayDlg::Text() const
{
    // Save and Print both take their text from here, so they output what the view holds and do not
    // read the report file again.
    return m_pText->toPlainText();
}

// Proposes a folder and name, lets the user choose, then writes the view's text. Cancelling the
// choice writes nothing.
void CFileDisplayDlg::OnSave()
{
    if (m_strSaveTo.empty())
        m_strSaveTo = m_strUserFilesFolder;
    // Either kind of slash ends the folder part, which keeps its separator. "C:\Logs\day.txt"
    // gives "C:\Logs\" and "day.txt"; "C:\Logs\" gives an empty name; a path without a separator
    // is all name.
    const size_t separator = m_strSaveTo.find_last_of("\\/");
    const std::string folder = separator == std::string::npos ? std::string() : m_strSaveTo.substr(0, separator + 1);
    const std::string name = separator == std::string::npos ? m_strSaveTo : m_strSaveTo.substr(separator + 1);
    std::string chosen;
    if (ChooseSaveName)
    {
        if (!ChooseSaveName(folder, name, chosen))
            return;
    }
    else
    {
        CQVFileDialog dialog(false, "txt", folder + name, "Reports (*.log, *.rpt, *.txt)|*.log;*.rpt;*.txt||", this);
        dialog.setWindowTitle("Please select the name to save to:");
        if (dialog.DoModal() != QDialog::Accepted)
            return;
        chosen = dialog.GetPathName();
    }
    CFileString file;
    if (!file.Open(chosen, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive | CFile::typeText))
    {
        Error(ShowError, this, "We could not open the specified file.", "Couldn't open the file");
        return;
    }
    // Remembered only once the file has opened, so a path that failed is not proposed the next
    // time.
    m_strSaveTo = chosen;
    file.WriteString(Text().toStdString());
    file.Close();
}

void CFileDisplayDlg::OnPrint()
{
    CGenericPrint localPrint;
    // A printer object supplied through m_pPrint stays the caller's; otherwise the local one
    // serves for this single call.
    CGenericPrint& print = m_pPrint ? *m_pPrint : localPrint;
    if (!print.ShowPrintDialog())
        return;
    const std::string text = Text().toStdString();
    // The length passed is the count of UTF-8 bytes, which exceeds the number of characters when
    // the report has non-ASCII text.
    print.PrintText(text, static_cast<int>(text.size()));
}

// --- Audio Recon Log Line ------------------------------------------------------------------------

CImportLogLineDlg::CImportLogLineDlg(const std::string& logLine, const std::string& logFile,
                                     const std::string& audioFile, QWidget* pParent)
    : QDialog(pParent), m_strImportLogLine(logLine), m_strImportLogFileName(logFile), m_strAudioFileName(audioFile)
{
    // The labels are filled from the arguments once; changing the public strings later does not
    // change what is shown.
    setWindowTitle("Audio Recon Log Line");
    auto* pForm = new QFormLayout;
    auto* pAudio = new QLabel(Q(audioFile));
    auto* pFile = new QLabel(Q(logFile));
    auto* pLine = new QLabel(Q(logLine));
    // No member points to these labels, so the object names are what findChild() can reach them
    // by.
    pAudio->setObjectName("audioFile");
    pFile->setObjectName("logFile");
    pLine->setObjectName("logLine");
    pForm->addRow("Audio Filename:", pAudio);
    pForm->addRow("Import Log &Filename:", pFile);
    pForm->addRow("Import Log &Line:", pLine);
    auto* pExplain = new QLabel(
        "This information was pulled in when we imported your traffic log and is only specific to THIS occurrence "
        "of the selected audio file in the log. No information is displayed if you didn't import a traffic log that "
        "supports reconciliation.");
    // Without wrapping, the label would ask for the width of the whole paragraph and stretch the
    // dialog.
    pExplain->setWordWrap(true);
    auto* pButtons = new QDialogButtonBox;
    pButtons->addButton("&OK", QDialogButtonBox::AcceptRole);
    pButtons->addButton("&Cancel", QDialogButtonBox::RejectRole);
    connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pForm);
    pLayout->addWidget(pExplain);
    pLayout->addWidget(new QLabel("No information is displayed for events that weren't imported from your log."));
    pLayout->addWidget(pButtons);
}

// --- Prefix --------------------------------------------------------------------------------------

CImportPrefixDlg::CImportPrefixDlg(QWidget* pParent) : QDialog(pParent), m_pPrefix(new QLineEdit)
{
    setWindowTitle("Prefix");
    auto* pText = new QLabel("You are enabled for automatic voice track recognition. If you'd like us to prefix your "
                             "voice tracks in a particular way please type them here and hit OK.");
    pText->setWordWrap(true);
    auto* pForm = new QFormLayout;
    pForm->addRow("Prefix:", m_pPrefix);
    auto* pRow = new QHBoxLayout;
    // The default button is the one Enter presses while the cursor is in the edit.
    AddButton(pRow, "OK", this, [this] { accept(); })->setDefault(true);
    AddButton(pRow, "Cancel", this, [this] { reject(); });
    AddButton(pRow, "&Help", this, [this] {
        if (ShowHelpTopic)
            ShowHelpTopic("ImportPrefixDlg");
    });
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(pText);
    pLayout->addLayout(pForm);
    pLayout->addLayout(pRow);
}

// Returns the text exactly as typed, spaces included, and whether OK or Cancel was pressed; the
// caller has to check the dialog's result.
std::string CImportPrefixDlg::Prefix() const
{
    return m_pPrefix->text().toStdString();
}

// --- Schedule Music Setup ------------------------------------------------------------------------

CScheduleMusicSetupDlg::CScheduleMusicSetupDlg(CIniCache& ini, const std::string& defaultFolder,
                                               const std::string& userFolder, QWidget* pParent)
    : QDialog(pParent), m_pFolder(new QLineEdit), m_pFilename(new QLineEdit), m_pArtist(new QLineEdit),
      m_pDescription(new QLineEdit), m_pHistory(new QLineEdit), m_pRetries(new QLineEdit), m_pTolerance(new QLineEdit),
      m_ini(ini), m_strUserFolder(userFolder)
{
    setWindowTitle("Schedule Music Setup");
    // Loading comes first because the edits below are filled from m_setup.
    m_setup.Load(ini, defaultFolder);
    m_pFolder->setText(Q(m_setup.strFolder));
    // Pairs each edit with its number. OnOK() has the matching table for the way back, so a new
    // numeric setting needs an entry in both.
    const std::pair<QLineEdit*, int> numbers[] = {
        {m_pFilename, m_setup.nFilenameSeparation}, {m_pArtist, m_setup.nArtistSeparation},
        {m_pDescription, m_setup.nDescriptionSeparation}, {m_pHistory, m_setup.nHistoryCount},
        {m_pRetries, m_setup.nMaxRetries}, {m_pTolerance, m_setup.nBreakTolerance}};
    for (const auto& [pEdit, nValue] : numbers)
        pEdit->setText(QString::number(nValue));
    auto* pForm = new QFormLayout;
    auto* pFolderRow = new QHBoxLayout;
    pFolderRow->addWidget(m_pFolder, 1);
    AddButton(pFolderRow, "&Browse", this, [this] { OnBrowse(); });
    // QFormLayout makes a label the buddy of a field widget but not of a nested layout, so the
    // edit is named explicitly to let the label's mnemonic reach it.
    pForm->addRow(BuddyLabel("Folde&r:", m_pFolder), pFolderRow);
    pForm->addRow("&Filename Separation:", m_pFilename);
    pForm->addRow("&Artist Separation:", m_pArtist);
    pForm->addRow("&Description Separation:", m_pDescription);
    pForm->addRow("&Number of Files worth of history to keep:", m_pHistory);
    pForm->addRow("&Maximum number of files to try when the files are unusable until we count the break as being "
                  "full:",
                  m_pRetries);
    pForm->addRow("Break &Tolereance:", m_pTolerance);
    auto* pRow = new QHBoxLayout;
    AddButton(pRow, "&OK", this, [this] { OnOK(); })->setDefault(true);
    AddButton(pRow, "&Cancel", this, [this] { reject(); });
    AddButton(pRow, "&Help", this, [this] {
        if (ShowHelpTopic)
            ShowHelpTopic("ScheduleMusicSetupDlg");
    });
    AddButton(pRow, "C&lear History", this, [this] { OnClearHistory(); });
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pForm);
    pLayout->addLayout(pRow);
}

// The hook receives the current folder as its starting point and overwrites it with the choice.
// Only the edit changes here; the setting is stored by OnOK().
void CScheduleMusicSetupDlg::OnBrowse()
{
    std::string folder = m_pFolder->text().toStdString();
    if (ChooseFolder && ChooseFolder(folder))
        m_pFolder->setText(Q(folder));
}

// Acts as soon as the question is confirmed, apart from the form's own OK, so a later Cancel of
// the form does not undo it.
void CScheduleMusicSetupDlg::OnClearHistory()
{
    const std::string text =
        "Warning:\nAre you sure you want us to forget what was previously scheduled?\nIf you press OK, this means "
        "that you want us to allow ANY file to be scheduled the next time you schedule a playlist without fear it "
        "may have been previously used recently and we will begin a new history file starting now.";
    // Only an explicit OK counts as consent; closing the message box counts as Cancel.
    const bool bOk = AskOkCancel ? AskOkCancel(text, "Clear History")
                                 : QMessageBox::warning(this, "Clear History", Q(text),
                                                        QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    if (!bOk)
        return;
    CFTPFile files;
    // The history path comes from the user folder given to the constructor, not from the music
    // folder in the edit.
    files.Remove(ScheduleMusicHistoryPath(m_strUserFolder));
}

void CScheduleMusicSetupDlg::OnOK()
{
    // Values are gathered in a local copy, so a refusal at any point below leaves both m_setup and
    // the ini untouched and the dialog open.
    SCHEDULE_MUSIC_SETUP setup;
    setup.strFolder = m_pFolder->text().toStdString();
    const std::pair<QLineEdit*, int*> numbers[] = {
        {m_pFilename, &setup.nFilenameSeparation}, {m_pArtist, &setup.nArtistSeparation},
        {m_pDescription, &setup.nDescriptionSeparation}, {m_pHistory, &setup.nHistoryCount},
        {m_pRetries, &setup.nMaxRetries}, {m_pTolerance, &setup.nBreakTolerance}};
    for (const auto& [pEdit, pValue] : numbers)
    {
        // An empty edit, "1.5" or a number too large for an int clears bOk, while " 12 " passes as
        // 12. The first bad edit in table order gets the focus. Negative numbers convert, so
        // judging ranges is left to Validate().
        bool bOk = false;
        *pValue = pEdit->text().trimmed().toInt(&bOk);
        if (!bOk)
        {
            Error(ShowError, this, "Please enter an integer.", "Invalid Parameter");
            pEdit->setFocus();
            return;
        }
    }
    // An empty text from Validate() means the values are accepted; otherwise the text is the
    // message to show.
    if (const std::string refusal = setup.Validate(); !refusal.empty())
    {
        Error(ShowError, this, refusal, "Invalid Parameter");
        return;
    }
    setup.Save(m_ini);
    m_setup = setup;
    accept();
}
