#pragma once

#include "automation/commands/CCommandDlg.h"
#include "commands/CCommandEmail.h"

#include <functional>
#include <string>
#include <vector>

class CIniCache;
struct MESSAGE_COMMAND_SERVICES;

// "Select Email Address" and then "Select Email Destination Folder" over the address book;
// true when both were confirmed, with the alias and folder chosen.
bool ChooseEmailAliasAndFolder(const MESSAGE_COMMAND_SERVICES& services, const std::string& bookPath,
                               std::string& alias, std::string& folder);

// The recently used addresses of [Email Addresses] in the user's settings: "Address 1" the
// newest, the list ending at the first empty value, at most 20 kept.
class CEmailAddressList
{
public:
    static constexpr const char* kSection = "Email Addresses";
    static constexpr const char* kCommentKey = "Comment 1";
    static constexpr const char* kComment =
        "This is the list of available email addresses. It is terminated by the first blank address.";
    static constexpr int kMaxAddresses = 20;

    explicit CEmailAddressList(CIniCache* pSettings) : m_pSettings(pSettings) {}

    // Without the comment key: writes it and takes the address lists of the book's lines in once.
    void ImportOnce(const std::string& bookPath) const;
    // The addresses in order (each key read with create).
    std::vector<std::string> Load() const;
    // Puts a typed address first, moving the others down; the oldest past 20 is dropped.
    void PutFirst(const std::string& address) const;

private:
    CIniCache* m_pSettings;
};

// Dialog 690 "Email": both kinds of Email line.
class CCommandEmailDlg : public CCommandDlg
{
public:
    static constexpr int IDD = 690;
    static constexpr int IDC_STORAGE_BASED = 4386;
    static constexpr int IDC_TO = 2560;
    static constexpr int IDC_FROM = 2557;
    static constexpr int IDC_CC = 2562;
    static constexpr int IDC_BCC = 2563;
    static constexpr int IDC_SUBJECT = 1390;
    static constexpr int IDC_TEXT = 1768;
    static constexpr int IDC_LOAD = 4102;
    static constexpr int IDC_SAVE = 4103;
    static constexpr int IDC_COPY_FROM_ALIAS = 4384;
    static constexpr int IDC_ALIAS_BASED = 4387;
    static constexpr int IDC_ALIAS = 1643;
    static constexpr int IDC_SELECT_ALIAS = 4385;
    static constexpr int IDC_FOLDER = 1326;
    static constexpr int IDC_FILE = 4290;
    static constexpr int IDC_BROWSE = 4388;
    static constexpr int IDC_HELP = 1522;
    static constexpr const char* kHelpTopic = "EmailDlg";
    static constexpr const char* kTextFilter = "Text Files (*.txt)|*.txt||";

    CCommandEmailDlg(const MESSAGE_COMMAND_SERVICES& services, CIniCache* pSettings, std::string homeFolder);

    // The address list brought up to date and loaded for the four combos.
    void OnInitDialog();
    // A typed To (no list entry chosen) goes to the top of the address list; an empty one
    // leaves the list as it is.
    bool OnOK() override;
    void OnLoad();
    void OnSave();
    void OnCopyFromAliasBased();
    void OnSelectAliasAndFolder();
    void OnBrowse();

    CCommandEmail::TEXTS m_texts;
    bool m_bStorageBased = true;
    // The list entry chosen in the To combo; -1 when its text was typed.
    int m_nToIndex = -1;
    std::vector<std::string> m_addresses;
    // The platform's file-open dialog (title, filter, folder, path chosen).
    std::function<bool(const std::string& title, const std::string& filter, const std::string& folder,
                       std::string& path)>
        OpenFileDialog;

private:
    std::string TextFileFolder() const;
    void KeepTextFileFolder(std::string& path) const;

    const MESSAGE_COMMAND_SERVICES& m_services;
    CIniCache* m_pSettings;
    std::string m_strHomeFolder;
};
