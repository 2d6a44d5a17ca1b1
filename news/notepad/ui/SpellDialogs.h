#pragma once

#include "news/notepad/ISpellEngine.h"
#include "news/notepad/SpellOptions.h"

#include <QDialog>

#include <string>

class CSpellCheck;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// "Spell Check": one questioned word; the dialog ends with the decision code of CSpellCheck.
class CSpellCheckDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int IDD = 307;
    enum Control
    {
        IDC_WORD_LABEL = 1757,
        IDC_WORD = 1728,
        IDC_CHANGE_TO = 1388,
        IDC_SUGGESTIONS = 1730,
        IDC_CHANGE = 1729,
        IDC_CHANGE_ALL = 1731,
        IDC_IGNORE = 1732,
        IDC_IGNORE_ALL = 1733,
        IDC_ADD = 1638,
        IDC_AUTO_CORRECT = 1641,
        IDC_SUGGEST = 1639,
        IDC_OPTIONS = 1640,
        IDC_DICTIONARY = 1736,
        IDC_DELETE = 1648,
        IDC_HELP = 1664,
    };

    CSpellCheckDlg(CSpellCheck& checker, QWidget* pParent = nullptr);
    // Sets the controls from the word, the repeated flag and the checker's state.
    void Prepare();
    void ShowSuggestions(const std::string& word);
    // Ends with the decision code, taking the Change To text first.
    void Decide(int nCode);
    void OnOptions();
    void OnDictionary();
    // Closing the window stops the check.
    void reject() override;

    std::string m_strWord;
    std::string m_strChangeTo;
    std::string m_strLabel;
    bool m_bRepeated = false;
    CSpellCheck& m_checker;

    QLabel* m_pLabel;
    QLineEdit* m_pWord;
    QLineEdit* m_pChangeTo;
    QListWidget* m_pSuggestions;
    QPushButton* m_pAdd;
    QPushButton* m_pAutoCorrect;
};

// "Spelling Options": the eleven options; OK writes them all.
class CSpellOptionsDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int IDD = 411;
    explicit CSpellOptionsDlg(QWidget* pParent = nullptr);
    void OnOK();
    SPELL_OPTIONS m_options;
    QCheckBox* m_pChecks[SPELL_OPTIONS::kCount];
};

// "Dictionary Maintenance": the words and automatic corrections of the user and global word
// lists.
class CSpellDictMaintDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int IDD = 412;
    enum Control
    {
        IDC_DICTIONARY = 1732,
        IDC_WORD = 1735,
        IDC_REPLACEMENT = 1734,
        IDC_LIST = 1730,
        IDC_ADD = 1638,
        IDC_DELETE = 1648,
        IDC_VIEW = 1733,
        IDC_MOVE = 1737,
        IDC_MOVE_ALL = 1738,
        IDC_HELP = 1664,
    };

    explicit CSpellDictMaintDlg(QWidget* pParent = nullptr);
    ~CSpellDictMaintDlg() override;
    // Opens the session and the user dictionary; false (after the message) when no session.
    bool Open();
    int exec() override;
    void FillList();
    void OnSelect(int nRow);
    void OnAdd();
    void OnDelete();
    void OnMove();
    void OnMoveAll();
    void OnView();
    void OnDictionaryChanged();
    void Close();

    // The chosen dictionary's id, the global one opened on first need; kSpellNotOpen when it
    // cannot be had (after the message).
    uint16_t ChosenId(int nDictionary);

    std::unique_ptr<ISpellEngine> m_pEngine;
    uint32_t m_nSession = 0;
    uint16_t m_nGlobalId = kSpellNotOpen;
    uint16_t m_nUserId = kSpellNotOpen;
    bool m_bAutoView = false;
    std::string m_strWord;
    std::string m_strReplacement;
    int m_nDictionary = 0; // 0 User, 1 Global

    QComboBox* m_pDictionary;
    QLineEdit* m_pWord;
    QLineEdit* m_pReplacement;
    QListWidget* m_pList;
    QPushButton* m_pView;
    QPushButton* m_pMove;

private:
    void TakeControls();
    void ErrorBox(const std::string& text);
    static std::string WordOfItem(const std::string& item, bool bAutoView);
};
