#pragma once

#include "automation/commands/CCommandDlg.h"
#include "automation/commands/CPlaylistCommand.h"

#include <functional>
#include <string>
#include <vector>

struct PLAY_COMMAND_SERVICES;

// Starts an outside program from its argument vector in the folder without waiting: 0, or the
// errno of the failed start. The services' own starter when it has one, else the platform's.
int StartOutsideProgram(const PLAY_COMMAND_SERVICES* pServices, const std::vector<std::string>& args,
                        const std::string& folder);

// The length of the program part of a Run line's text: up to and including the first of
// ".exe", ".com", ".bat", ".pif", ".scr" followed by a blank (case ignored, not at the start),
// else the position of the last backslash, -1 when there is none; 0 for an empty text.
int FindCommandEnd(const std::string& commandLine);

// Run (type 52): starts a program with its parameters, does not wait for it, and moves on.
class CCommandRun : public CPlaylistCommand
{
public:
    static constexpr int kType = 52;
    static constexpr uint16_t kTagCommand = 0;
    static constexpr size_t kOldCommandLength = 39;

    explicit CCommandRun(const PLAY_COMMAND_SERVICES* pServices = nullptr);

    int Process(int nLine) override;
    int Edit(int* pLine) override;
    int ReadOldRecord(std::span<const uint8_t> data, int& position) override;
    int WriteOldRecord(RecordBuffer& buffer, int& position) override;
    bool FitsOldRecord() const override { return m_strCommand.size() <= kOldCommandLength; }
    int GetType() const override { return kType; }
    void GetName(std::string& text) const override { text = "Run"; }
    void GetParameters(std::string& text, int) override { text = m_strCommand; }
    void GetStatusText(int, std::string& text) override { text.clear(); }
    int ReadTaggedRecord(std::span<const uint8_t> data, int& position, int nType, int end) override;
    int WriteTaggedRecord(RecordBuffer& buffer, int& position) override;

    // The program and its parameters, as typed.
    std::string m_strCommand;
    // The last start's failure, line feeds as blanks; empty after a success.
    std::string m_strErrorText;

private:
    const PLAY_COMMAND_SERVICES* m_pPlayServices;
};

// Dialog 512 "Run".
class CCommandRunDlg : public CCommandDlg
{
public:
    static constexpr int IDD = 512;
    static constexpr int IDC_COMMAND = 1929;
    static constexpr int IDC_BROWSE = 1665;
    static constexpr const char* kHelpTopic = "RunDlg";
    static constexpr const char* kFilter = "Executable files (*.exe, *.com, *.bat, *.pif, *.scr)|*.exe;*.com;*.bat;"
                                           "*.pif;*.scr|All files (*.*)|*.*||";

    CCommandRunDlg() : CCommandDlg(IDD, "Run") {}

    // The file-open dialog over the program part; a choice replaces the whole text.
    void OnBrowse();

    std::string m_strCommand;
    std::function<bool(const std::string& title, const std::string& filter, const std::string& folder,
                       std::string& path)>
        OpenFileDialog;
};
