#pragma once

#include "news/notepad/NotepadRules.h"

#include <QDialog>
#include <QPointer>

#include <functional>

#include <string>
#include <vector>

class CQVNoteFrame;
class CQVNoteView;
class QRadioButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QTextEdit;

// The notepad's small dialogs. Each is run modally; its inputs are set before and its results
// read after OK.

// "Load File": the bare name of the simple open mode.
class LoadFileDlg : public QDialog
{
    Q_OBJECT
public:
    explicit LoadFileDlg(QWidget* pParent = nullptr);
    std::string m_strFileName;
    QLineEdit* m_pEdit;
};

// The save question; the retain choice is remembered for the program's run.
class CNotePadSaveDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CNotePadSaveDlg(QWidget* pParent = nullptr);
    // 6 Yes, 7 No, 2 for Cancel and for any other way out.
    int exec() override;
    // Ends with 6 (Yes) or 7 (No), taking the retain box.
    void Answer(int nAnswer);
    bool m_bShowRetain = false;
    bool m_bRetain = false;
    QCheckBox* m_pRetain;
    static bool& RememberedRetain();
};

// "Notepad Statistics": reading time of a script.
class CNotepadStatsDlg : public QDialog
{
    Q_OBJECT
public:
    CNotepadStatsDlg(long long nBraceMs, long long nAudioMs, int nWords, bool bShow, QWidget* pParent = nullptr);
    // Shows the dialog with the show flag; without it only computes, and answers OK.
    int DoModal();
    NotepadRules::SCRIPT_STATS m_stats;
    std::string m_strResult;
    bool m_bShow;
};

// "Set Number of NotePads".
class CNotepadCountDlg : public QDialog
{
    Q_OBJECT
public:
    CNotepadCountDlg(int nCurrent, int nLargest, QWidget* pParent = nullptr);
    // A typed text, taken as the number and clamped.
    void OnTextChanged(const std::string& text);
    void OnSpin(int nDelta);
    int m_nNumber;
    int m_nLargest;
    QLineEdit* m_pEdit;
};

// "Hyperlink Information".
class CNotePadHyperLinkInfoDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CNotePadHyperLinkInfoDlg(QWidget* pParent = nullptr);
    int exec() override;
    // The OK step; false keeps the dialog open.
    bool OnOK();
    std::string m_strLinkText;
    std::string m_strUrl;
    QLineEdit* m_pLinkText;
    QLineEdit* m_pUrl;
};

// "Select Notepad": the notepad that receives copied text.
class COpenNotepadsDlg : public QDialog
{
    Q_OBJECT
public:
    explicit COpenNotepadsDlg(QWidget* pParent = nullptr);
    // Fills the list (opening a notepad when none is open); with one entry it ends at once.
    int exec() override;
    void InitDialog();
    std::vector<CQVNoteFrame*> m_frames;
    CQVNoteFrame* m_pChosen = nullptr;
    QListWidget* m_pList;
};

// "Select Destination": the name and path of a list file's line.
class CStsAddressSelector : public QDialog
{
    Q_OBJECT
public:
    explicit CStsAddressSelector(QWidget* pParent = nullptr);
    int exec() override;
    // False when the list file cannot be opened.
    bool InitDialog();
    void OnOK();
    std::string m_strListFile;
    std::string m_strChosenName;
    std::string m_strChosenPath;
    std::vector<std::string> m_names;
    std::vector<std::string> m_paths;
    QListWidget* m_pList;
};

// "Web Command Select": the action of a web publishing step; -1 (none) selects the first.
class CWebCommandSelectDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CWebCommandSelectDlg(QWidget* pParent = nullptr);
    int exec() override;
    void InitDialog();
    void OnOK();
    int m_nChoice = -1;
    std::string m_strChoice;
    QComboBox* m_pCommand;
};

// "Words Per Second": the reading speed of the user's settings.
class CWordsPerSecondDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CWordsPerSecondDlg(QWidget* pParent = nullptr);
    // The speed as stored (created with the station's default when missing).
    static double ReadWordsPerSecond();
    // The OK step; false (and a message) when the edit holds no number.
    bool OnOK();
    double m_wordsPerSecond = 0;
    QLineEdit* m_pEdit;
};

// The find and the replace dialog of a text (a notepad's, the story viewer's): modeless, acting
// on its edit. A search that finds nothing beeps unless the owner says otherwise.
class CNoteFindDlg : public QDialog
{
    Q_OBJECT
public:
    CNoteFindDlg(QTextEdit& edit, bool bReplace, std::function<void()> notFound = {});
    // Shows the dialog kept in slot, making it anew when there is none or it is of the other
    // kind; a one-line selection becomes the text to find.
    static CNoteFindDlg* Show(QPointer<CNoteFindDlg>& slot, QTextEdit& edit, bool bReplace,
                              std::function<void()> notFound = {});
    // Find and replace in a text. FindNext selects the next match (upwards with bUp) and is
    // false when there is none; ReplaceAll gives the number of replacements.
    static bool FindNext(QTextEdit& edit, const std::string& what, bool bMatchCase, bool bWholeWord, bool bUp);
    static bool ReplaceCurrent(QTextEdit& edit, const std::string& what, const std::string& with, bool bMatchCase,
                               bool bWholeWord);
    static int ReplaceAll(QTextEdit& edit, const std::string& what, const std::string& with, bool bMatchCase,
                          bool bWholeWord);
    bool IsReplace() const { return m_bReplace; }
    bool OnFindNext();
    void OnReplace();
    int OnReplaceAll();

    QLineEdit* m_pFind;
    QLineEdit* m_pReplace = nullptr;
    QCheckBox* m_pWholeWord;
    QCheckBox* m_pMatchCase;
    QRadioButton* m_pUp = nullptr;

private:
    void NotFound();
    QTextEdit& m_edit;
    bool m_bReplace;
    std::function<void()> m_notFound;
};
