#pragma once

#include "automation/commands/CCommandDlg.h"
#include "automation/commands/CPlaylistCommand.h"

#include <string>

struct PLAY_COMMAND_SERVICES;

// Splice (type 48): joins a first WAV file, a silence and a second file (a cut name the rotation
// engine resolves, a rotation's next cut included) and puts the result in place of the first
// file, in one step; the deck moves on whatever happens.
class CCommandSplice : public CPlaylistCommand
{
public:
    static constexpr int kType = 48;
    static constexpr uint16_t kTagName1 = 0;
    static constexpr uint16_t kTagName2 = 1;
    static constexpr uint16_t kTagSilence = 2;
    static constexpr size_t kOldNameLength = 20;

    explicit CCommandSplice(const PLAY_COMMAND_SERVICES* pServices = nullptr);

    int Process(int nLine) override;
    int Edit(int* pLine) override;
    int ReadOldRecord(std::span<const uint8_t> data, int& position) override;
    int WriteOldRecord(RecordBuffer& buffer, int& position) override;
    bool FitsOldRecord() const override;
    int GetType() const override { return kType; }
    void GetName(std::string& text) const override { text = "Splice"; }
    void GetParameters(std::string& text, int nLine) override;
    void GetStatusText(int, std::string& text) override { text.clear(); }
    void ReplacePathPrefix(const std::string& oldPrefix, const std::string& newPrefix) override;
    int ReadTaggedRecord(std::span<const uint8_t> data, int& position, int nType, int end) override;
    int WriteTaggedRecord(RecordBuffer& buffer, int& position) override;

    // The first file's full name: a name without a folder goes into the folder of the Change
    // Path line directly above (else the default play folder), and ".wav" is added when missing.
    std::string FirstPath(int nLine) const;

    std::string m_strName1;
    std::string m_strName2;
    int m_nSilenceMs;

private:
    std::string Folder(int nLine) const;

    const PLAY_COMMAND_SERVICES* m_pPlayServices;
};

// Dialog 473 "Splice".
class CCommandSpliceDlg : public CCommandDlg
{
public:
    static constexpr int IDD = 473;
    static constexpr int IDC_NAME1 = 1816;
    static constexpr int IDC_NAME2 = 1824;
    static constexpr int IDC_SILENCE = 1388;
    static constexpr int kMaxName = 20;
    static constexpr int kMaxSilenceMs = 250;
    static constexpr const char* kHelpTopic = "SpliceDlg";

    CCommandSpliceDlg() : CCommandDlg(IDD, "Splice") {}

    // The field checks; false (after the message) keeps the dialog open.
    bool OnOK() override;

    std::string m_strName1;
    std::string m_strName2;
    std::string m_strSilence = "100"; // as typed
    int m_nSilenceMs = 100;
};
