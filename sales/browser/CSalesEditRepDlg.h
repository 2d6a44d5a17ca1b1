#pragma once

#include <QDialog>

#include <array>

class CSalesItem;
class QLineEdit;

// "Edit Sales Rep": the initials, name and twelve monthly quotas of one rep of the store's
// configuration, edited in place or added at the end. OK leaves the model changed; the caller
// writes the file.
class CSalesEditRepDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 436;
    static constexpr int IDC_REP_INITIALS = 1863;
    static constexpr int IDC_REP_NAME = 1388;
    static constexpr int IDC_QUOTA_JANUARY = 1391; // to 1402 for December
    static constexpr int kMaxNameLength = 99;

    // bEditing: the rep at nIndex; otherwise a new rep, nIndex being the rep count.
    CSalesEditRepDlg(CSalesItem& store, int nIndex, bool bEditing, QWidget* pParent = nullptr);

    int DoModal();
    void OnOK();

    QLineEdit* GetInitialsEdit() const { return m_pInitials; }
    QLineEdit* GetNameEdit() const { return m_pName; }
    QLineEdit* GetQuotaEdit(int nMonth) const { return m_quotas[static_cast<size_t>(nMonth)]; }

private:
    CSalesItem& m_store;
    int m_nIndex;
    bool m_bEditing;
    QLineEdit* m_pInitials = nullptr;
    QLineEdit* m_pName = nullptr;
    std::array<QLineEdit*, 12> m_quotas{};
};
