#pragma once

#include "news/browser/CSearchFileLock.h"

#include <QDialog>

#include <ctime>
#include <string>

class CFileLogSearch;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QLabel;
class QPushButton;
class QRadioButton;

// The plain search of a file-log window: one text, a date range and a story category. The
// caller reads the members after OK.
class CFilelogSearchDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr const char* kStartFormatText =
        "Date Format Incorrect.\nRemember to key leading zero's And 4 digit dates";
    static constexpr const char* kEndFormatText = "Date Format Incorrect.\nRemember to key leading zero's";

    CFilelogSearchDlg(QWidget* pParent, std::time_t start, std::time_t end, const std::string& text,
                      const std::string& category, bool bDateRange, bool bEntireContents, bool bCategory,
                      bool bRefresh);
    // "MM/DD/YYYY" of a time, or the fall-back at or before 1980-01-01 05:01:10 UTC.
    static std::string DateText(std::time_t when, const char* fallback);
    void InitDialog();
    void OnSearchDateRange();
    void OnFilterCategory();
    void OnKillFocusStartRange();
    void OnKillFocusEndRange();
    bool OnOK();
    int exec() override;

    std::string m_strText;
    std::string m_strStart;
    std::string m_strEnd;
    std::string m_strCategory;
    bool m_bDateRange;
    bool m_bEntireContents;
    bool m_bCategory;
    bool m_bRefresh;

    QLineEdit* m_pText;
    QCheckBox* m_pEntire;
    QCheckBox* m_pRefresh;
    QCheckBox* m_pDateRange;
    QCheckBox* m_pCategoryFilter;
    QLineEdit* m_pStart;
    QLineEdit* m_pEnd;
    QComboBox* m_pCategory;

private:
    void Message(const std::string& text);
    bool m_bInitialised = false;
};

// "Custom Search Options": edits one saved search of the file log (add mode: a new one) - its
// story categories, three slug words, three text words and the two modes.
class CFileLogAdvancedSearchBuilder : public QDialog
{
    Q_OBJECT
public:
    // nListIndex: the entry of the Available Searches list (saved searches from 3 on).
    CFileLogAdvancedSearchBuilder(CFileLogSearch& store, bool bAdd, int nListIndex, QWidget* pParent = nullptr);
    void InitDialog();
    void OnToggleSelectAll();
    void OnSelChangeCategories();
    // Save Changes: false while the name is refused (the dialog stays).
    bool OnOK();
    bool OnQuickSearch();
    int exec() override;

    bool m_bQuick = false;
    QLineEdit* m_pName;
    QLineEdit* m_pSlugWords[3];
    QLineEdit* m_pTextWords[3];
    QLineEdit* m_pStartDate;
    QLineEdit* m_pStopDate;
    QListWidget* m_pCategories;
    QLabel* m_pSelectedCount;
    QLabel* m_pCategoryCount;
    QPushButton* m_pToggle;
    QRadioButton* m_pHeadlineOr;
    QRadioButton* m_pHeadlineAnd;
    QRadioButton* m_pBodyOr;
    QRadioButton* m_pBodyAnd;

private:
    CFileLogSearch& m_store;
    bool m_bAdd;
    int m_nSlot;
    bool m_bSelectAll = false;
    bool m_bInitialised = false;
};

// "Available Searches": the one-off searches and the saved ones of "$FileLogSearch.dat"; runs one
// (the store's current search), and deletes and renames saved ones under the shared lock file.
class CFileLogAdvancedSearchDlg : public QDialog
{
    Q_OBJECT
public:
    CFileLogAdvancedSearchDlg(CFileLogSearch& store, QWidget* pParent = nullptr);
    ~CFileLogAdvancedSearchDlg() override;

    void InitDialog();
    // Lists the searches again.
    void Relist();
    void OnSelChangeSearchList();
    // Do Search: true when a search was made (the dialog ends with OK).
    bool OnOK();
    // New Search: true when its Quick Search ran (this dialog then ends with OK).
    bool OnNewSearch();
    void OnEditSearch();
    void OnDeleteSearch();
    void OnRenameSearch();
    bool LockSearchFile(std::string& holder);
    void UnlockSearchFile();
    // The refusal of a lock: who holds it, or that its file cannot be opened.
    static std::string LockRefusedText(const char* lockedText, const std::string& holder);
    bool IsSearchFileChanged() const;
    // 0 on success, 1 on failure.
    int CreateSearchFile();
    int exec() override;

    QListWidget* m_pList;
    QPushButton* m_pDoSearch;
    QPushButton* m_pNew;
    QPushButton* m_pEdit;
    QPushButton* m_pDelete;
    QPushButton* m_pRename;

private:
    std::string DataPath() const;
    int RunChild(QDialog& dialog);
    void Message(const std::string& text);

    CFileLogSearch& m_store;
    CSearchFileLock m_lock;
    bool m_bInitialised = false;
};
