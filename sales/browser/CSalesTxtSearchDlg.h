#pragma once

#include <QDialog>

#include <string>

class QCheckBox;
class QLineEdit;
struct ShowSpec;

// "Sales Text Search": one search text for the show spec, optionally a phone number (its
// punctuation removed), or, through Advanced, the field-by-field search.
class CSalesTxtSearchDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 381;
    static constexpr int IDC_SEARCH_TEXT = 1576;
    static constexpr int IDC_PHONE_SEARCH = 1387;
    static constexpr int IDC_ADVANCED = 1785;
    static constexpr int IDC_HELP = 1524;

    CSalesTxtSearchDlg(ShowSpec& spec, QWidget* pParent = nullptr);

    int DoModal();
    void OnOK();
    void OnAdvanced();

    QLineEdit* GetSearchEdit() const { return m_pText; }
    QCheckBox* GetPhoneCheck() const { return m_pPhone; }

    std::string m_strSearchText;

private:
    ShowSpec& m_spec;
    QLineEdit* m_pText = nullptr;
    QCheckBox* m_pPhone = nullptr;
};

// "-", "(" and ")" removed; blanks stay.
std::string RemovePhonePunctuation(const std::string& text);
