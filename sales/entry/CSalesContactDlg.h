#pragma once

#include <QDialog>

#include <array>
#include <string>

class QLineEdit;

// "Contact Info": the contact's name, the account's name, address, city, state, zip and e-mail of
// an account. The first two are shown only; OK refuses a text over its length.
class CSalesContactDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 354;
    enum Field
    {
        contact,
        account,
        address1,
        address2,
        city,
        state,
        zip,
        email,
        fieldCount
    };
    // The framework's length check.
    static constexpr const char* kTooLong = "Enter no more than %d characters.";

    explicit CSalesContactDlg(const std::array<std::string, fieldCount>& texts, QWidget* pParent = nullptr);

    int DoModal();
    void OnOK();

    static int LimitOf(Field field);
    QLineEdit* GetEdit(Field field) const { return m_edits[static_cast<size_t>(field)]; }

    std::array<std::string, fieldCount> m_texts;

private:
    std::array<QLineEdit*, fieldCount> m_edits{};
};
