#pragma once

#include "automation/commands/CCommandDlg.h"
#include "automation/commands/CPlaylistCommand.h"

#include <functional>
#include <string>

struct PLAY_COMMAND_SERVICES;

// AutoRecord (type 37): starts the outside recorder program "record" of the home folder with the
// file, the length and the audio card, and moves on at once.
class CCommandRecordWav : public CPlaylistCommand
{
public:
    static constexpr int kType = 37;
    static constexpr uint16_t kTagPath = 0;
    static constexpr uint16_t kTagLength = 1;
    static constexpr uint16_t kTagCard = 2;
    static constexpr size_t kMaxPath = 39;
    static constexpr size_t kMaxLength = 7;
    static constexpr int kMinLengthSeconds = 3;

    explicit CCommandRecordWav(const PLAY_COMMAND_SERVICES* pServices = nullptr);

    int Process(int nLine) override;
    int Edit(int* pLine) override;
    int ReadOldRecord(std::span<const uint8_t> data, int& position) override;
    int WriteOldRecord(RecordBuffer& buffer, int& position) override;
    bool FitsOldRecord() const override { return m_strPath.size() <= kMaxPath && m_strLength.size() <= kMaxLength; }
    int GetType() const override { return kType; }
    void GetName(std::string& text) const override { text = "AutoRecord"; }
    void GetParameters(std::string& text, int nLine) override;
    void GetStatusText(int nLine, std::string& text) override;
    void ReplacePathPrefix(const std::string& oldPrefix, const std::string& newPrefix) override;
    int ReadTaggedRecord(std::span<const uint8_t> data, int& position, int nType, int end) override;
    int WriteTaggedRecord(RecordBuffer& buffer, int& position) override;

    // Card characters: "0".."9", then "A".."Z" (either case when read) for 10..35.
    static int DecodeCardIndex(char c);
    static char EncodeCardIndex(int nIndex);
    // The path with a name ending in "AUTO!!" before its extension given the time of day.
    static std::string TimedName(const std::string& path, int nHour, int nMinute, int nSecond);
    // The file the recorder writes, as this system opens it: a relative name (also one that starts
    // with a single '\\') lies in the home folder the recorder starts in; station paths are mapped.
    static std::string RecordedPath(const std::string& name, const std::string& homeFolder);

    std::string m_strPath;
    std::string m_strLength = "000010";
    char m_cCard = '0';

private:
    const PLAY_COMMAND_SERVICES* m_pPlayServices;
};

// Dialog 346 "Auto-Record".
class CCommandRecordWaveDlg : public CCommandDlg
{
public:
    static constexpr int IDD = 346;
    static constexpr int IDC_FOLDER = 1326;
    static constexpr int IDC_NAME = 1394;
    static constexpr int IDC_LENGTH = 1393;
    static constexpr int IDC_CARD = 1395;
    static constexpr int IDC_FOLDER_BUTTON = 1523;
    static constexpr int kMaxName = 37;
    static constexpr int kMaxCardDigits = 2;
    static constexpr const char* kHelpTopic = "RecordWaveDlg";

    CCommandRecordWaveDlg() : CCommandDlg(IDD, "Auto-Record") {}

    // The path split at its last separator: the folder (with it) and the name.
    void SetPath(const std::string& path);
    // The card between 1 and 36; false keeps the dialog open.
    bool OnOK() override;
    // The checks after the dialog closed: false (after its message, the card reset to "1" when
    // it was the card) opens it again.
    bool CheckAfterClose();
    std::string FullName() const;
    void OnFolder();

    std::string m_strFolder;
    std::string m_strName;
    std::string m_strLength;
    std::string m_strCard = "1";
    std::function<bool(std::string& folder)> ChooseFolder;
};
