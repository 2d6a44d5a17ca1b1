#pragma once

#include "news/notepad/CAddressBook.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class QTreeWidget;

// The dialogs of the e-mail address book. Their messages go to Message, which tests replace.
struct ADDRESS_BOOK_HOOKS
{
    std::function<void(const std::string& text, const std::string& caption)> Message;
    // Runs a dialog opened from another one (Add Market, Edit Markets): its result.
    std::function<int(QDialog& dialog)> RunDialog;
    static ADDRESS_BOOK_HOOKS& Get();
};

// "Add Market" / "Edit Market": one market, checked on OK.
class CMarketAddDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int IDD = 559;
    explicit CMarketAddDlg(QWidget* pParent = nullptr);
    int exec() override;
    void OnOK();
    std::string m_strCaption = "Add Market";
    CAddressBook::MARKET m_market;
    QLineEdit* m_pAlias;
    QLineEdit* m_pAddress;
    QLineEdit* m_pFolders;
};

// "Edit Markets": the whole book, saved on Save.
class CEditMarketsDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int IDD = 558;
    CEditMarketsDlg(const std::string& path, QWidget* pParent = nullptr);
    void LoadMarkets();
    void OnAdd();
    void OnEdit();
    void OnRemove();
    void OnSave();
    std::string m_strPath;
    std::vector<CAddressBook::MARKET> m_markets;
    QTreeWidget* m_pList;

private:
    void ShowRows();
};

// "Select Email Address": an alias of the book, or a typed one.
class EmailAddressDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int IDD = 311;
    EmailAddressDlg(const std::string& path, QWidget* pParent = nullptr);
    void OnOK();
    std::string m_strPath;
    std::string m_strText;    // out: the chosen alias or the typed text
    std::string m_strAddress; // out: the chosen alias's address
    std::vector<std::string> m_addresses;
    QComboBox* m_pCombo;
};

// "Select Email Destination Folder": one folder of an alias.
class EmailFolderDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int IDD = 313;
    EmailFolderDlg(const std::string& path, const std::string& alias, QWidget* pParent = nullptr);
    void OnOK();
    std::string m_strFolder; // out
    QListWidget* m_pList;
};

// "Select Email Address" over the book file, shown through the export hooks: the chosen entry's
// address text (its addresses, ending in "\\"); false for Cancel or a typed alias with no entry.
bool ChooseBookAddress(const std::string& bookPath, std::string& addressText);

// "Email information": the recipients of a notepad mail.
class CNotepadEmailDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int IDD = 556;
    CNotepadEmailDlg(const std::string& path, QWidget* pParent = nullptr);
    // Loads the markets and the recipient entries of m_strTo.
    void OnInitDialog();
    void LoadMarkets();
    void OnAddTyped();
    void OnAddMarket();
    void OnEditMarkets();
    void OnRemove();
    void OnOK();
    std::string m_strPath;
    std::string m_strTo;        // in and out: the entries joined by ","
    std::string m_strAddresses; // out
    std::string m_strSubject;
    bool m_bConfirm = false;
    std::vector<CAddressBook::MARKET> m_markets;
    std::vector<std::string> m_entries;
    QLineEdit* m_pTyped;
    QListWidget* m_pMarkets;
    QListWidget* m_pEntries;
    QLineEdit* m_pSubject;
};

// "Enter Email Address Link": a mail link for the editor.
class CEnterEmailAddressLinkDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int IDD = 667;
    explicit CEnterEmailAddressLinkDlg(const std::string& link, QWidget* pParent = nullptr);
    void OnOK();
    std::string m_strLink; // in and out
    QLineEdit* m_pAddress;
    QLineEdit* m_pDisplay;
};
