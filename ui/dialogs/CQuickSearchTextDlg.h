#pragma once

#include "ui/IQuickSearchOwner.h"

#include <QDialog>

#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTimer;

// "Quick Search Text": type-ahead search in a list of cuts by file name, description or artist.
// Every change of the text moves the owner's current row; Enter or Escape closes the box, and the
// owner's current row is the result.
class CQuickSearchTextDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 553;
    static constexpr int IDC_SEARCH_TEXT = 1768;
    static constexpr int IDC_SEARCH_FILENAME = 4290;
    static constexpr int IDC_SEARCH_DESCRIPTION = 1318;
    static constexpr int IDC_SEARCH_ARTIST = 1007;
    static constexpr int IDC_SEARCH_FOUND = 2664;
    static constexpr int kFocusDelayMs = 50;

    explicit CQuickSearchTextDlg(IQuickSearchOwner* pOwner, QWidget* pParent = nullptr);

    int DoModal();

    int m_nSearchField = IQuickSearchOwner::kFileName; // in/out
    std::string m_strSearchText;                       // in: the first character typed; out

    QLineEdit* m_pSearch;
    QCheckBox* m_pChecks[3];
    QLabel* m_pFound;

public slots:
    void OnCheck(int nField);
    void OnSearchTextChanged();

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    void OnInitDialog();
    void PlaceAtOwnerCorner();

    IQuickSearchOwner* m_pOwner;
    QTimer* m_pFocusTimer;
    bool m_bInitialised = false;
};
