#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;

// The sales module's generic chooser: a caption, a prompt and a list of the caller's texts, one
// of them picked (or several in multi-select mode). The texts are read, not copied, while the
// dialog runs.
class CSelectDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 327;
    static constexpr int IDC_SELECT_LIST = 1355;
    static constexpr int IDC_SELECT_PROMPT = 1356;
    static constexpr int IDC_SELECT_MULTI_LIST = 1357;
    static constexpr int IDC_SEARCH_OLD_CALLS = 1387;
    // Entries with a selected flag of their own; later entries of a multi-selection count only.
    static constexpr int kMaxFlags = 1000;

    CSelectDlg(const std::string& title, const std::string& prompt, const std::vector<std::string>& items,
               int nInitial, bool bMultiSelect, QWidget* pParent = nullptr);

    // Makes the "&Search Old Calls Files" box visible; call before running.
    void ShowOldCallsCheck();
    // Runs modally through the sales dialog runner.
    int DoModal();
    void OnOK();
    std::string GetSelectedText() const { return m_strSelected; }

    QListWidget* GetSingleList() const { return m_pSingleList; }
    QListWidget* GetMultiList() const { return m_pMultiList; }
    QCheckBox* GetOldCallsCheck() const { return m_pOldCalls; }

    // Results after OK.
    int m_nSelected = -1;
    int m_nSelectedCount = 0;
    std::vector<int> m_selectedFlags;
    int m_bSearchOldCalls = 0;

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    void OnItemDoubleClicked(QListWidgetItem* pItem);

    const std::vector<std::string>& m_items;
    bool m_bMultiSelect;
    bool m_bShowOldCalls = false;
    std::string m_strSelected;
    QLabel* m_pPrompt = nullptr;
    QListWidget* m_pSingleList = nullptr;
    QListWidget* m_pMultiList = nullptr;
    QCheckBox* m_pOldCalls = nullptr;
};
