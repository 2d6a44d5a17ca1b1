/*
 * Lets the user edit one text in a dialog, stamp it with the time and, through EditFile, read it
 * from a file and write it back. The text lives in m_strText with CR LF line ends, goes to the
 * edit control with LF ones when the dialog is first shown, and comes back only in OnDone.
 * Cancelling therefore leaves m_strText as it was. EditFile wraps the whole path: open, read,
 * DoModal, save beside the original, close.
 */
#include "ui/dialogs/CStandardEditDlg.h"

#include "core/CFileString.h"
#include "core/PathText.h"
#include "platform/PathMap.h"
#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogResult.h"

#include <fmt/printf.h>

#include <QDialogButtonBox>
#include <QFont>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

#include <cstdio>
#include <vector>

namespace
{
// The search goes on after the inserted text, so a replacement that contains the searched text, as
// "\r\n" contains "\n", is not found again and the loop ends. An empty from would match everywhere
// and must not be passed.
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The edit control holds LF line ends, the text CR LF.
QString ToEditText(const std::string& text)
{
    return QString::fromStdString(Replace(text, "\r\n", "\n"));
}

std::string FromEditText(const QString& text)
{
    return Replace(text.toStdString(), "\n", "\r\n");
}

// For a text of nothing but white space no last character is found, and erasing from 0 leaves it
// empty. "ab \r\n" has its last kept character at 1, so everything from 2 on goes.
std::string TrimRight(std::string text)
{
    const size_t last = text.find_last_not_of(" \t\r\n\f\v");
    text.erase(last == std::string::npos ? 0 : last + 1);
    return text;
}

// Reads blocks of 65536 bytes until a read returns 0, so the length need not be known beforehand.
// Zero bytes inside the text stay; only those at the end are dropped.
std::string ReadWholeFile(CFileString& file)
{
    std::string text;
    std::vector<char> block(65536);
    for (unsigned got; (got = file.Read(block.data(), static_cast<unsigned>(block.size()))) > 0;)
        text.append(block.data(), got);
    // The zero byte that a save ends the file with is not part of the text.
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    return text;
}
} // namespace

// Only builds the controls. The text, caption and read-only state are applied at the first show,
// so a caller such as EditFile can still set the members after construction.
CStandardEditDlg::CStandardEditDlg(const std::string& text, const std::string& caption, const std::string& stampName,
                                   bool bReadOnly, QWidget* pParent)
    : QDialog(pParent), m_strText(text), m_strStampName(stampName), m_bReadOnly(bReadOnly), m_strCaption(caption),
      m_pStamp(new QPushButton("&Stamp", this)), m_pEdit(new QPlainTextEdit(this))
{
    setWindowTitle("Edit");
    SetControlId(m_pStamp, IDC_EDIT_STAMP);
    SetControlId(m_pEdit, IDC_EDIT_TEXT);
    m_pEdit->setFont(QFont("Courier"));
    m_pStamp->setAutoDefault(false);
    auto* pButtons = new QDialogButtonBox(this);
    QPushButton* pDone = pButtons->addButton("&Done", QDialogButtonBox::AcceptRole);
    pDone->setAutoDefault(false);
    pButtons->addButton(QDialogButtonBox::Cancel);
    pButtons->addButton("&Help", QDialogButtonBox::HelpRole);
    connect(pButtons, &QDialogButtonBox::accepted, this, &CStandardEditDlg::OnDone);
    connect(pButtons, &QDialogButtonBox::rejected, this, &CStandardEditDlg::reject);
    connect(m_pStamp, &QPushButton::clicked, this, &CStandardEditDlg::OnStamp);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pEdit);
    pLayout->addWidget(m_pStamp);
    pLayout->addWidget(pButtons);
}

int CStandardEditDlg::DoModal()
{
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CStandardEditDlg::showEvent(QShowEvent* pEvent)
{
    // The flag is set before the controls are filled, and a second show skips the filling, so what
    // the user typed is not overwritten.
    if (!m_bInitialised)
    {
        m_bInitialised = true;
        OnInitDialog();
    }
    QDialog::showEvent(pEvent);
}

void CStandardEditDlg::OnInitDialog()
{
    setWindowTitle(QString::fromStdString(m_strCaption));
    m_pEdit->setReadOnly(m_bReadOnly);
    m_pStamp->setEnabled(!m_bReadOnly);
    m_pEdit->setPlainText(ToEditText(m_strText));
    // The signal is connected after the text is loaded; the other way round, loading would count
    // as a change and Cancel would ask about it.
    m_bChanged = false;
    connect(m_pEdit, &QPlainTextEdit::textChanged, this, [this] { m_bChanged = true; });
    m_pEdit->setFocus();
}

std::string CStandardEditDlg::MakeStamp(std::time_t when, const std::string& stampName)
{
    // Uses local time. The date part is 14 characters long, which fits the buffer with its closing
    // zero.
    std::tm local{};
    localtime_r(&when, &local);
    char date[32] = {};
    std::strftime(date, sizeof date, "%m/%d/%y %H:%M", &local);
    return fmt::sprintf("\r\n%s - %s\r\n                      ", date, stampName);
}

void CStandardEditDlg::OnStamp()
{
    // Converted to LF before its size is used, because the cursor counts a line break as one
    // position. With the name "Bob" the stamp is 1 + 14 + 3 + 3 + 1 + 22 = 44 characters, so a
    // caret at 10 ends up at 54.
    const QString stamp = ToEditText(MakeStamp(m_now(), m_strStampName));
    QTextCursor cursor = m_pEdit->textCursor();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    cursor.insertText(stamp);
    // The old selection, moved past the stamp; a plain caret ends up after the spaces.
    cursor.setPosition(start + static_cast<int>(stamp.size()));
    cursor.setPosition(end + static_cast<int>(stamp.size()), QTextCursor::KeepAnchor);
    m_pEdit->setTextCursor(cursor);
    m_pEdit->setFocus();
}

void CStandardEditDlg::OnDone()
{
    // Trailing white space is cut here, which also removes the spaces of a stamp that nothing was
    // typed after.
    m_strText = TrimRight(FromEditText(m_pEdit->toPlainText()));
    accept();
}

void CStandardEditDlg::reject()
{
    // Qt sends Escape and the window's close button here too. Without an AskYesNo hook a changed
    // text can't be abandoned: the dialog stays open until the user chooses Done.
    if (m_bChanged && !(m_hooks.AskYesNo && m_hooks.AskYesNo("Are you sure you want to exit without saving your changes?")))
        return;
    QDialog::reject();
}

// The text with its closing zero byte goes to a file beside the original, which replaces the
// original only once it is written whole: a failed save keeps the old text.
bool CStandardEditDlg::SaveThroughTemporaryFile(const std::string& path) const
{
    // In the same folder as the original, so the rename stays within one file system and can
    // replace the file in one step.
    const std::string temporary = path + ".new";
    try
    {
        CFile file;
        if (!file.Open(temporary, CFile::modeCreate | CFile::modeWrite))
            return false;
        file.Write(m_strText.data(), static_cast<unsigned>(m_strText.size()));
        file.Write("", 1);
        // Flushing and closing stay inside the try, so a CFileException from either counts as a
        // failed save and the original is not touched.
        file.Flush();
        file.Close();
    }
    catch (const CFileException&)
    {
        std::remove(ResolvePath(temporary).c_str());
        return false;
    }
    // The standard calls take platform paths, so both names go through ResolvePath first.
    if (std::rename(ResolvePath(temporary).c_str(), ResolvePath(path).c_str()) == 0)
        return true;
    std::remove(ResolvePath(temporary).c_str());
    return false;
}

void CStandardEditDlg::EditFile(const std::string& path, bool bWriteBack)
{
    // Stays open with exclusive sharing while the dialog runs and during the save, and is closed
    // only at the end. The flags create a missing file but don't empty an existing one.
    CFileString file;
    if (!file.Open(path, CFile::modeReadWrite | CFile::modeCreate | CFile::modeNoTruncate | CFile::shareExclusive |
                             CFile::typeText))
    {
        if (m_hooks.MessageBoxCaptioned)
            m_hooks.MessageBoxCaptioned(fmt::sprintf("Can't open file %s.", path), "Error");
        return;
    }
    // The whole file, however long, so that saving never cuts it.
    m_strText = ReadWholeFile(file);
    m_strCaption = GetFileNameFromPath(path);

    // The save is tried only after Done and with bWriteBack, so the message appears just for a
    // save that really failed; m_strText keeps the edited text even then.
    if (DoModal() == IDOK && bWriteBack && !SaveThroughTemporaryFile(path))
    {
        if (m_hooks.MessageBoxCaptioned)
            m_hooks.MessageBoxCaptioned(fmt::sprintf("Can't save file %s.", path), "Error");
    }
    file.Close();
}
