#pragma once

#include "automation/commands/CCommandDlg.h"
#include "automation/commands/CPlaylistCommand.h"
#include "platform/CTime.h"

#include <string>
#include <vector>

class CIniCache;

// The pattern with its date macros ({D}, {D-n}: today less n days, as YYYYMMDD) and time macro
// ({T}: HHMMSS) expanded at now, then "user|password|" appended when the user is not empty, the
// credential form the file class reads.
std::string BuildTransferPath(const std::string& pattern, const std::string& user, const std::string& password,
                              const CTime& now);

// File Transfer (type 57): copies, moves or deletes one file, local or over FTP, when the deck
// reaches the line, and goes on in the same tick. A failed operation is noted in the deck's log
// with the passwords masked; a Move removes its source only after the copy succeeded.
class CCommandFileTransfer : public CPlaylistCommand
{
public:
    static constexpr int kType = 57;
    enum
    {
        kCopy = 0,
        kMove = 1,
        kDelete = 2,
    };
    static constexpr uint16_t kTagSource = 0;
    static constexpr uint16_t kTagSourceUser = 1;
    static constexpr uint16_t kTagSourcePassword = 2;
    static constexpr uint16_t kTagDestination = 3;
    static constexpr uint16_t kTagDestinationUser = 4;
    static constexpr uint16_t kTagDestinationPassword = 5;
    static constexpr uint16_t kTagOperation = 6;

    CCommandFileTransfer();

    int Process(int nLine) override;
    int Edit(int* pLine) override;
    // A legacy record holds none of the line: it reads back as a Skip line.
    int ReadOldRecord(std::span<const uint8_t> data, int& position) override;
    // 52 zero bytes under the Skip type; a playlist holding the line is saved in the tagged layout.
    int WriteOldRecord(RecordBuffer& buffer, int& position) override;
    bool FitsOldRecord() const override { return false; }
    int GetType() const override { return kType; }
    void GetName(std::string& text) const override { text = "File Transfer"; }
    void GetParameters(std::string& text, int nLine) override;
    void ReplacePathPrefix(const std::string& oldPrefix, const std::string& newPrefix) override;
    int ReadTaggedRecord(std::span<const uint8_t> data, int& position, int nType, int end) override;
    int WriteTaggedRecord(RecordBuffer& buffer, int& position) override;

    std::string m_strSource;
    std::string m_strSourceUser;
    std::string m_strSourcePassword;
    std::string m_strDestination;
    std::string m_strDestinationUser;
    std::string m_strDestinationPassword;
    int32_t m_nOperation;
};

// One side (From or To) of a transfer: path pattern, FTP user and password.
struct FILE_TRANSFER_SIDE
{
    std::string strPath;
    std::string strUser;
    std::string strPassword;
};

// Dialog 550 "File Transfer". The path texts change only through the four buttons: a local file
// choice (which drops the side's user and password) or the FTP path dialog.
class CCommandFileTransferDlg : public CCommandDlg
{
public:
    static constexpr int IDD = 550;
    static constexpr int IDC_OPERATION = 1798;
    static constexpr int IDC_SOURCE = 2545;
    static constexpr int IDC_SOURCE_LOCAL = 2546;
    static constexpr int IDC_SOURCE_FTP = 2547;
    static constexpr int IDC_DESTINATION = 2548;
    static constexpr int IDC_DESTINATION_LOCAL = 2549;
    static constexpr int IDC_DESTINATION_FTP = 2550;
    static constexpr const char* kMacrosText = "{D} = DATE YYYYMMDD\n{D-#} = DATE minus #days\n{T} = TIME HHMMSS";
    static constexpr const char* kChooserPrompt = "Please select the file you wish to transfer:";
    static constexpr const char* kHelpTopic = "CommandFileTransferDlg";

    CCommandFileTransferDlg(CIniCache* pSettings, FILE_TRANSFER_SIDE source, FILE_TRANSFER_SIDE destination,
                            int nOperation);

    // A local file chosen for a side.
    static void ChooseLocal(FILE_TRANSFER_SIDE& side, const std::string& path);
    // True for a path beginning with "ftp:" in any case.
    static bool IsFtpPath(const std::string& path);

    CIniCache* const m_pSettings;
    FILE_TRANSFER_SIDE m_source;
    FILE_TRANSFER_SIDE m_destination;
    int m_nOperation;
};

// Dialog 551 "Select FTP path", over the predefined paths of [FTP Path List] ("Path%d",
// "Un%d", "Pw%d", numbers 1 to 98 listed, 99 the last stored).
class CCommandFileTransferFTPPathDlg : public CCommandDlg
{
public:
    static constexpr int IDD = 551;
    static constexpr int IDC_PATH = 1317;
    static constexpr int IDC_USER = 1388;
    static constexpr int IDC_PASSWORD = 1908;
    static constexpr int IDC_LIST = 2548;
    static constexpr const char* kSection = "FTP Path List";
    static constexpr int kListed = 98;
    static constexpr int kStored = 99;

    // A side that holds an FTP path starts with it and no list selection; any other starts empty
    // with the first predefined path highlighted.
    CCommandFileTransferFTPPathDlg(CIniCache* pSettings, const FILE_TRANSFER_SIDE& side);

    // Entry n of the list (from 0) into the three boxes.
    void SelectPredefined(int nEntry);
    // Stores a non-empty path (made an "ftp://" URL) under the first free or equal number.
    bool OnOK() override;
    // "host/dir", "/host/dir" and "//host/dir" all become "ftp://host/dir".
    static std::string MakeFtpUrl(const std::string& path);

    CIniCache* const m_pSettings;
    std::vector<std::string> m_predefined;
    FILE_TRANSFER_SIDE m_side;
    // The highlighted list entry, -1 for none.
    int m_nSelected = -1;
};
