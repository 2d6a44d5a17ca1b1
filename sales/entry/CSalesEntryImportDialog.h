#pragma once

#include "sales/entry/SalesEntryExport.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QPushButton;

// "Sales Entry Import": for each part of an account, whether the imported value is appended to
// what the record holds, replaces it, or is left out. It only returns the choices.
class CSalesEntryImportDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 698;
    static constexpr int IDC_FIRST_APPEND = 4118; // the row's Replace box follows its Append box
    static constexpr int IDC_APPEND_ALL = 4190;
    static constexpr int IDC_APPEND_NONE = 4191;
    static constexpr int IDC_REPLACE_ALL = 4115;
    static constexpr int IDC_REPLACE_NONE = 4117;
    static constexpr int IDC_HELP = 1522;
    static constexpr const char* kGreyedNote =
        "Greyed out choices are not available when adding a new record.\n\nYou can re-open this record from the "
        "Sales Browser AFTER you save it and choose import again.";

    explicit CSalesEntryImportDialog(QWidget* pParent = nullptr);

    // The call-entry screen's mode: 0 a new record, 1 view only, 2 an existing record.
    int m_nMode = 0;
    SalesEntryExport::ImportChoices m_choices = SalesEntryExport::StartingChoices();

    int DoModal();
    // The greying and the starting ticks for the mode; DoModal runs it.
    void OnInitDialog();
    void OnClickAppend(int row);
    void OnClickReplace(int row);
    void OnAll(bool bAppend);
    void OnNone(bool bAppend);
    void OnOK();

    QCheckBox* GetBox(int nId) const;
    QPushButton* GetButton(int nId) const;

private:
    void TakeBoxes();
    void ShowChoices();

    std::array<QCheckBox*, SalesEntryExport::kRowCount> m_append{};
    std::array<QCheckBox*, SalesEntryExport::kRowCount> m_replace{};
    std::array<QPushButton*, 4> m_columnButtons{};
};
