#pragma once

#include "news/browser/CSearchFileLock.h"

#include <QDialog>

#include <string>

class CWireSearch;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// The wire browser's search dialogs. Each works on the browser view's search object; its inputs
// are set before and its answers read after the run. Dialogs run from another one go through
// BROWSER_HOOKS::RunDialog.

// "Select a Category" (kind 0: wire categories, 1: story categories) and "Priority List": one
// table entry; OK only once one is chosen, a double click confirms.
class CQVCatList : public QDialog
{
    Q_OBJECT
public:
    CQVCatList(int nKind, QWidget* pParent = nullptr);
    int m_nChosen = -1;
    QListWidget* m_pList;

protected:
    // The table's names: wire categories, story categories or wire priorities.
    CQVCatList(int nKind, const char* caption, const char* prompt, QWidget* pParent);
    void Confirm();
    QPushButton* m_pOk;
};

class CQVPriList : public CQVCatList
{
    Q_OBJECT
public:
    explicit CQVPriList(QWidget* pParent = nullptr);
};

// "Headline Search" and "Text Search": one word, at most 24 characters; the text search may
// ask for the selector code before the text.
class CQVHeadDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CQVHeadDlg(QWidget* pParent = nullptr);
    std::string m_strText;
    QLineEdit* m_pEdit;
};

class CQVTextDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CQVTextDlg(QWidget* pParent = nullptr);
    // The word the search looks for: the text, or 0x1F, the text and a line feed, within 24.
    std::string SearchWord() const;
    std::string m_strText;
    bool m_bSelectorCode = false;
    QLineEdit* m_pEdit;
    QCheckBox* m_pSelector;
};

// "Rename Search": a new name of at most 15 characters.
class CQVSearchRename : public QDialog
{
    Q_OBJECT
public:
    CQVSearchRename(const std::string& name, QWidget* pParent = nullptr);
    std::string m_strName;
    QLineEdit* m_pEdit;
};

// "Custom Search Options": edits one saved search (add mode: a new one).
class CAvcdSrchDlg : public QDialog
{
    Q_OBJECT
public:
    CAvcdSrchDlg(CWireSearch& search, QWidget* pParent, bool bAdd, int nPosition);
    ~CAvcdSrchDlg() override;
    int exec() override;
    void OnInitDialog();
    // False (and a message) while the editor must stay open.
    bool OnSaveChanges();
    void OnQuickSearch();
    void OnToggle(bool bCategories);

    bool m_bAdd;
    int m_nSlot; // 1-based; 0 in add mode
    bool m_bQuick = false;
    QLineEdit* m_pName;
    QLineEdit* m_pWords[6];
    QLineEdit* m_pStartDate;
    QLineEdit* m_pStopDate;
    QListWidget* m_pCategories;
    QListWidget* m_pPriorities;
    QRadioButton* m_pHeadlineAnd;
    QRadioButton* m_pBodyAnd;
    QPushButton* m_pToggleCategories;
    QPushButton* m_pTogglePriorities;
    QLabel* m_pCategoryCount;
    QLabel* m_pPriorityCount;

private:
    void UpdateCounts();
    CWireSearch& m_search;
    bool m_bSelectAll[2] = {false, false};
};

// "Search Options": runs a one-off or saved search, keeps the quick-search slots and adds,
// edits, renames and deletes saved searches under the search file's lock.
class CSearch : public QDialog
{
    Q_OBJECT
public:
    CSearch(CWireSearch& search, QWidget* pParent = nullptr);
    // With an initial position the search runs at once, without showing the list.
    int exec() override;
    void OnInitDialog();
    bool OnDoSearch();
    void OnNewSearch();
    void OnEditSearch();
    void OnDeleteSearch();
    void OnRenameSearch();
    void OnSetQuickSearch(int nSlot);
    void OnSelChangeSearchList();

    int m_nInitialPosition = -1;
    std::string m_strResultName;
    int m_nChosenIndex = -1;
    std::string m_strWord;
    int m_nPosition = -1;
    QListWidget* m_pList;
    QPushButton* m_pEdit;
    QPushButton* m_pDelete;
    QPushButton* m_pRename;

private:
    int Selected() const;
    bool Lock(const char* refusedFormat);
    std::string UserName() const;
    CWireSearch& m_search;
    CSearchFileLock m_lock;
};
