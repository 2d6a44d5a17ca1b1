#pragma once

#include "automation/commands/CCommandDlg.h"
#include "automation/commands/CPlaylistCommand.h"
#include "core/files/CFTPFile.h"

#include <string>

class CCommandPackagerDlg;
struct MESSAGE_COMMAND_SERVICES;

// Packager (type 55): lists the files of a folder that match a file specification and pass its
// filters (modified within some minutes, archive attribute set, nobody writing them), one entry
// a tick, into "<folder><output name>.txt", in brackets for an Email line to attach them or
// plain. The folder is the path of the Change Path line directly above, which its editor
// inserts or updates.
class CCommandPackager : public CPlaylistCommand
{
public:
    static constexpr int kType = 55;
    enum
    {
        kStateStart = 0,
        kStateScanning = 1,
        kStateWriting = 2,
        kStateFinished = 3,
    };
    // Option bits.
    enum : int32_t
    {
        kNewerThan = 1,
        kUseArchiveBit = 2,
        kOlderThan = 4,
        kWritable = 8,
    };
    enum : uint16_t
    {
        kTagKind = 0,
        kTagForm,
        kTagCarried,
        kTagReserved,
        kTagOutputName,
        kTagFileSpec,
        kTagNewerThan,
        kTagOlderThan,
        kTagUseArchiveBit,
        kTagWritable,
        kTagMinutes,
    };
    static constexpr size_t kOldReservedLength = 9;
    static constexpr size_t kOldOutputNameLength = 9;
    static constexpr size_t kOldFileSpecLength = 11;

    explicit CCommandPackager(const MESSAGE_COMMAND_SERVICES* pServices = nullptr);

    int Process(int nLine) override;
    int Edit(int* pLine) override;
    int ReadOldRecord(std::span<const uint8_t> data, int& position) override;
    int WriteOldRecord(RecordBuffer& buffer, int& position) override;
    int GetType() const override { return kType; }
    void GetName(std::string& text) const override { text = "Packager"; }
    void GetParameters(std::string& text, int nLine) override;
    void GetDescription(std::string& text, int) override { text.clear(); }
    void ReplacePathPrefix(const std::string& oldPrefix, const std::string& newPrefix) override;
    int ReadTaggedRecord(std::span<const uint8_t> data, int& position, int nType, int end) override;
    int WriteTaggedRecord(RecordBuffer& buffer, int& position) override;

    int PackageKind() const { return m_nKindAndForm & 3; }
    int OutputForm() const { return (m_nKindAndForm >> 4) & 3; }
    // The folder of the Change Path line directly above, ending with a separator.
    std::string ResolveFolder(int nLine);

    int32_t m_nScanState = kStateFinished;
    CFTPFile m_scanFile;
    std::string m_strFolder;
    std::string m_strCollected;
    std::string m_strCurrent;
    int32_t m_nKindAndForm;
    std::string m_strReserved;
    std::string m_strOutputName;
    std::string m_strFileSpec;
    int32_t m_nOptions;
    uint16_t m_nSpare;
    int32_t m_nMinutes;

private:
    void FillDialog(CCommandPackagerDlg& dialog) const;
    void TakeDialog(const CCommandPackagerDlg& dialog);
    // Inserts a Change Path line above the line unless one is there (the line number moves down
    // with the line) and gives it the folder.
    void PutChangePathAbove(int& nLine);
    void ScanEntry();
    bool PassesFilters(const std::string& path, const CTime& now);
    void WriteOutput();

    const MESSAGE_COMMAND_SERVICES* m_pMessageServices;
};

// Dialog 538 "Packager".
class CCommandPackagerDlg : public CCommandDlg
{
public:
    static constexpr int IDD = 538;
    static constexpr int IDC_PATH = 1317;
    static constexpr int IDC_BROWSE = 2523;
    static constexpr int IDC_OUTPUT_NAME = 3976;
    static constexpr int IDC_ADD_BRACKETS = 1389;
    static constexpr int IDC_FILE_SPEC = 1388;
    static constexpr int IDC_NEWER_THAN = 1387;
    static constexpr int IDC_TIME = 2522;
    static constexpr int IDC_OLDER_THAN = 1390;
    static constexpr int IDC_USE_ARCHIVE_BIT = 1391;
    static constexpr int IDC_WRITABLE = 1392;
    static constexpr int IDC_HELP = 1522;
    static constexpr int kMaxPath = 51;

    explicit CCommandPackagerDlg(const MESSAGE_COMMAND_SERVICES* pServices);

    // A path is needed, and the two names may not hold a folder.
    bool OnOK() override;
    // The common chooser for the folder to check.
    void OnBrowse();

    std::string m_strPath;
    std::string m_strOutputName;
    std::string m_strFileSpec;
    bool m_bAddBrackets = true;
    bool m_bNewerThan = true;
    bool m_bOlderThan = false;
    bool m_bUseArchiveBit = false;
    bool m_bWritable = false;
    int m_nHours = 0;
    int m_nMinutes = 0;

private:
    const MESSAGE_COMMAND_SERVICES* m_pServices;
};
