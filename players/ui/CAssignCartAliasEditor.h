#pragma once

#include <QDialog>

#include <string>

class QLineEdit;
class QTableWidget;

// A read-only list of the application's cart alias ranges: what each range is called and how
// its numbers become names. Nothing here changes a range.
class CAssignCartAliasEditor : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 708;
    static constexpr int IDC_LIST = 4128;

    explicit CAssignCartAliasEditor(QWidget* pParent = nullptr);
    int DoModal();
    // Reloads the ranges and lists them.
    void OnInitDialog();

    QTableWidget* m_pList;
    // The edits are shown but take nothing from the list and change nothing.
    std::string m_strName;
    std::string m_strPrepended;
    int m_nStart = 0;
    int m_nEnd = 0;
    int m_nMinDigits = 0;
    std::string m_strAppended;
};
