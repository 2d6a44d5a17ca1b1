#pragma once

#include "sales/browser/SalesBulkChanges.h"

#include <QDialog>

#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;

// The three scope buttons the mass update dialogs share.
class MassUpdateScopeButtons
{
public:
    MassUpdateScopeButtons(QWidget* pParent, const char* allText, const char* selectedText);
    QWidget* Group() const { return m_pGroup; }
    MassUpdateScope Scope() const;
    QRadioButton* Button(MassUpdateScope scope) const;

private:
    QWidget* m_pGroup;
    QRadioButton* m_pCurrent;
    QRadioButton* m_pAll;
    QRadioButton* m_pSelected;
};

// A search text, a replacement and the scope of a mass update. A caption or prompt of "BLANK"
// keeps the dialog's own text.
class CSalesMassUpdateTxtDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 417;

    CSalesMassUpdateTxtDlg(QWidget* pParent, const std::string& caption, const std::string& prompt, int nUnused);

    // Cleared before running: the replacement edit and its label are hidden.
    bool m_bShowReplace = true;
    int DoModal();
    void OnOK();

    std::string m_strSearch;
    std::string m_strReplace;
    bool m_bAllRecords = false;
    bool m_bSelectedRecords = true;

    QLineEdit* GetSearch() const { return m_pSearch; }
    QLineEdit* GetReplace() const { return m_pReplace; }
    QLabel* GetPrompt() const { return m_pPrompt; }
    QRadioButton* GetScopeButton(MassUpdateScope scope) const { return m_scope.Button(scope); }
    MassUpdateScope Scope() const;

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    int m_nUnused;
    QLabel* m_pPrompt;
    QLineEdit* m_pSearch;
    QLabel* m_pReplaceLabel;
    QLineEdit* m_pReplace;
    MassUpdateScopeButtons m_scope;
};

// One of a list of texts (rep initials) and the scope of a mass update.
class CSalesMassUpdateSelectDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 418;

    CSalesMassUpdateSelectDlg(const std::string& caption, const std::string& prompt,
                              const std::vector<std::string>& texts, int nInitial, QWidget* pParent);

    int DoModal();
    void OnOK();

    int m_nChosen = -1;
    std::string m_strChosen;
    bool m_bAllRecords = false;
    bool m_bSelectedRecords = true;

    QListWidget* GetList() const { return m_pList; }
    QRadioButton* GetScopeButton(MassUpdateScope scope) const { return m_scope.Button(scope); }
    MassUpdateScope Scope() const;

private:
    QListWidget* m_pList;
    MassUpdateScopeButtons m_scope;
};
