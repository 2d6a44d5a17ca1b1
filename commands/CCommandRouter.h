#pragma once

#include "automation/commands/CCommandDlg.h"
#include "automation/commands/CPlaylistCommand.h"

#include <string>
#include <vector>

struct DEVICE_COMMAND_SERVICES;

// Router (type 70): connects one input of the station's serial audio router to one output on
// all four levels through the router driver, and moves on at once. The driver sends the
// crosspoint messages and resends them; the line does not wait for the router.
class CCommandRouter : public CPlaylistCommand
{
public:
    static constexpr int kType = 70;
    static constexpr uint16_t kTagRouter = 0;
    static constexpr uint16_t kTagInput = 1;
    static constexpr uint16_t kTagOutput = 2;

    explicit CCommandRouter(const DEVICE_COMMAND_SERVICES& device);

    int Process(int nLine) override;
    int Edit(int* pLine) override;
    int ReadOldRecord(std::span<const uint8_t> data, int& position) override;
    int WriteOldRecord(RecordBuffer& buffer, int& position) override;
    // A legacy record holds none of the line: a playlist holding one is saved in the tagged layout.
    bool FitsOldRecord() const override { return false; }
    int GetType() const override { return kType; }
    void GetName(std::string& text) const override { text = "Router"; }
    void GetParameters(std::string& text, int nLine) override;
    void GetStatusText(int, std::string& text) override { text.clear(); }
    int ReadTaggedRecord(std::span<const uint8_t> data, int& position, int nType, int end) override;
    int WriteTaggedRecord(RecordBuffer& buffer, int& position) override;

    int m_nRouter;
    int m_nInput;
    int m_nOutput;

private:
    const DEVICE_COMMAND_SERVICES& m_device;
};

// Dialog 655 "Router Command Parameters": the first router's inputs and outputs. A stored value
// without an entry in its list opens without a selection (-1) and is kept on OK.
class CCommandRouterDlg : public CCommandDlg
{
public:
    static constexpr int IDD = 655;
    static constexpr int IDC_INPUT = 4015;
    static constexpr int IDC_OUTPUT = 4016;
    static constexpr int IDC_ROUTER = 4017;
    static constexpr const char* kHelpTopic = "RouterDlg";

    CCommandRouterDlg(int nRouter, int nInput, int nOutput, std::vector<std::string> inputs,
                      std::vector<std::string> outputs);

    // The list entries to select; -1 for none.
    int m_nRouterSel;
    int m_nInputSel;
    int m_nOutputSel;
    const std::vector<std::string> m_inputs;
    const std::vector<std::string> m_outputs;
};
