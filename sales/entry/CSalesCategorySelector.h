#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// Picks an account's town (town mode) or category (category mode) from a list that a filter text
// narrows. After OK: the chosen text and index (town mode: the town, -1; category mode: the
// category's code and its index in the lists).
class CSalesCategorySelector : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 400;
    static constexpr int IDC_FILTER = 1484;
    static constexpr int IDC_LIST = 1483;
    static constexpr int IDC_SELECTED_LABEL = 1644;
    static constexpr int IDC_EXPLANATION = 1642;
    static constexpr int IDC_ALL = 1643;

    // Town mode.
    CSalesCategorySelector(std::vector<std::string> towns, QWidget* pParent = nullptr);
    // Category mode: names and codes in the same order.
    CSalesCategorySelector(std::vector<std::string> names, std::vector<std::string> codes,
                           QWidget* pParent = nullptr);

    int DoModal();
    void OnOK();
    void FillList();

    std::string m_strChosen;
    int m_nChosen = -1;

    QLineEdit* GetFilter() const { return m_pFilter; }
    QListWidget* GetList() const { return m_pList; }
    QPushButton* GetAllButton() const { return m_pAll; }

private:
    void Build();

    bool m_bTownMode;
    std::vector<std::string> m_names;
    std::vector<std::string> m_codes;
    QLineEdit* m_pFilter = nullptr;
    QListWidget* m_pList = nullptr;
    QLabel* m_pSelectedLabel = nullptr;
    QLabel* m_pExplanation = nullptr;
    QPushButton* m_pAll = nullptr;
};
