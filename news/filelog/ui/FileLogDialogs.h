#pragma once

#include <QDialog>

#include <string>

class CTimeEdit;
class QCheckBox;
class QLineEdit;
class QRadioButton;

// The file log's small dialogs. Each keeps its value in a member that the caller sets before and
// reads after the run; OnOK is the OK step (false: refused, the dialog stays).

// "Slug": the slug of a new or edited story; OK replaces the characters a file name cannot carry.
class CSlugEditDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CSlugEditDlg(QWidget* pParent = nullptr);
    static std::string CleanSlug(const std::string& text);
    void InitDialog();
    bool OnOK();
    int exec() override;
    std::string m_strSlug;
    bool m_bFocus = false;
    QLineEdit* m_pEdit;
};

// A whole number between two bounds in one edit: "Auto Update" (0..360 seconds) and "Maximum
// Number Of FileLogs" (1..100).
class CNumberDlg : public QDialog
{
    Q_OBJECT
public:
    CNumberDlg(const char* caption, const char* prompt, int nMin, int nMax, const char* helpTopic,
               QWidget* pParent);
    void InitDialog();
    bool OnOK();
    int exec() override;
    int m_nValue = 0;
    QLineEdit* m_pEdit;

private:
    int m_nMin;
    int m_nMax;
};

class CFilelogAutoUpdateDlg : public CNumberDlg
{
    Q_OBJECT
public:
    explicit CFilelogAutoUpdateDlg(QWidget* pParent = nullptr);
};

class CMaxFileLogsDlg : public CNumberDlg
{
    Q_OBJECT
public:
    explicit CMaxFileLogsDlg(QWidget* pParent = nullptr);
};

// "Filelog Grid Lines".
class CFilelogGridLinesDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CFilelogGridLinesDlg(QWidget* pParent = nullptr);
    void InitDialog();
    bool OnOK();
    int exec() override;
    bool m_bGridLines = false;
    QCheckBox* m_pCheck;
};

// "Set Show Time": the folder's show length as a time of day (milliseconds past midnight).
class CFolderSetShowTimeDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CFolderSetShowTimeDlg(QWidget* pParent = nullptr);
    void InitDialog();
    bool OnOK();
    int exec() override;
    int m_nTimeMs = 0;
    CTimeEdit* m_pTime;
};

// "Choose method": copy (0) or move (1) to another folder; -1 when cancelled. FTP and Archive
// only change the selection.
class CDupChoiceDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CDupChoiceDlg(QWidget* pParent = nullptr);
    int m_nChoice = -1;
    QRadioButton* m_pCopy;
    QRadioButton* m_pMove;
    QRadioButton* m_pFtp;
    QRadioButton* m_pArchive;
};
