/*
 * Declares a dialog whose edits are indexed by its own enum and whose OK writes into the caller's
 * spec.
 */
#pragma once

#include <QDialog>

#include <array>

class QLineEdit;
struct ShowSpec;

// "Advanced Text Search": twelve field-by-field criteria of the show spec, all starting empty.
class CSalesEnhancedSearchDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 420;
    // The order must match the label table in the constructor; kFieldCount stays last, as it sizes
    // the edit array.
    enum Field
    {
        kAccountName,
        kAccountId,
        kContactName,
        kAddress1,
        kAddress2,
        kState,
        kCity,
        kZip,
        kPhone,
        kFax,
        kEmail,
        kSummaryNotes,
        kFieldCount,
    };

    CSalesEnhancedSearchDlg(ShowSpec& spec, QWidget* pParent = nullptr);

    int DoModal();
    void OnOK();
    QLineEdit* GetEdit(Field field) const { return m_edits[field]; }

private:
    // Not owned; must outlive the dialog.
    ShowSpec& m_spec;
    std::array<QLineEdit*, kFieldCount> m_edits{};
};
