#pragma once

#include "platform/COleDateTime.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QAbstractButton;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class CLimitedTextEdit;

// One page of the customer profile sheet: its controls, each bound to a field of the rows in
// memory. The tab holder activates a page when it is shown and asks it to let go before another
// is shown or the sheet saves; letting go checks the texts' lengths and stores every field, so
// that nothing typed is lost by a switch of pages, whatever had the focus.
class CSalesProfilePage : public QWidget
{
    Q_OBJECT

public:
    static constexpr int IDC_PRINT = 1645;
    static constexpr const char* kTooLong = "Enter no more than %d characters.";

    CSalesProfilePage(int nDialogId, const char* caption, QWidget* pParent = nullptr);

    int GetDialogId() const { return m_nDialogId; }
    QString GetCaption() const { return m_caption; }
    bool IsCreated() const { return m_bCreated; }

    // The first activation creates the page (OnInitDialog); every one shows the rows.
    virtual void OnSetActive();
    // false keeps the page active: a text is over its limit or a date does not read.
    virtual bool OnKillActive();

    QWidget* GetControl(int nId) const;
    QPushButton* GetPrintButton() const { return m_pPrint; }
    // The "Print" button's command; pages without one leave it unset.
    void SetPrintCommand(std::function<void()> print);

    // A number edit's text as a signed 32-bit number; 0 for an empty text, one that is not a
    // number or one out of range.
    static int32_t ReadNumber(const QString& text);

protected:
    struct Binding
    {
        enum Kind
        {
            kText,
            kFlag,
            kNumber,
            kDate,
        } kind = kText;
        int nId = 0;
        QWidget* pControl = nullptr;
        int nLimit = 0;
        // Checked against its limit when the page is left.
        bool bValidated = false;
        std::function<std::string&()> text;
        std::function<int32_t&()> number;
        std::function<COleDateTime&()> date;
        const char* dateError = nullptr;
    };

    virtual void OnInitDialog() {}
    // Shows the rows in every bound control.
    virtual void Redisplay();
    // After a control's value reached its row (relabelling, totals).
    virtual void AfterStore(const Binding& /*binding*/) {}

    // Controls laid out in a grid of label and control pairs, two pairs a row unless wide.
    QLineEdit* AddText(int nId, const char* label, int nLimit, bool bValidated, std::function<std::string&()> field,
                       QLineEdit* pEdit = nullptr);
    CLimitedTextEdit* AddNotes(int nId, const char* label, int nLimit, bool bValidated,
                               std::function<std::string&()> field);
    QLineEdit* AddNumber(int nId, const char* label, int nLimit, std::function<int32_t&()> field);
    QAbstractButton* AddFlag(int nId, const char* label, std::function<int32_t&()> field);
    QLineEdit* AddDate(int nId, const char* label, const char* error, std::function<COleDateTime&()> field);
    QLineEdit* AddUnbound(int nId, const char* label);
    void AddControl(QWidget* pControl, int nId);
    void NextRow();
    // A control across the whole width, on a row of its own.
    void AddWide(QWidget* pControl);
    void AddPrintButton();

    void LoadBinding(const Binding& binding);
    // false for a date that does not read (the message shown, the edit emptied and focused).
    bool StoreBinding(const Binding& binding);
    bool StoreAll();
    bool ValidateLengths();

    // Edits store when they lose the focus; the "Agency" and "Business Info" pages only when
    // they are left.
    bool m_bStoreOnFocusLoss = true;
    QVBoxLayout* m_pLayout = nullptr;
    QGridLayout* m_pGrid = nullptr;
    std::vector<Binding> m_bindings;

private:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    void Place(const char* label, QWidget* pControl, bool bWide);

    int m_nDialogId;
    QString m_caption;
    bool m_bCreated = false;
    int m_nRow = 0;
    int m_nColumn = 0;
    std::map<int, QWidget*> m_controls;
    QPushButton* m_pPrint = nullptr;
    std::function<void()> m_print;
};
