#pragma once

#include "automation/commands/CCommandDlg.h"

#include <functional>
#include <string>
#include <vector>

// The ten encoder format values of a Record line: list indexes, and the video bit rate in bits
// per second.
struct RECORD_FORMAT
{
    int nType = 0; // 0 SD, 1 HD
    int nInput = 0;
    int nGop = 0;
    int nFormat = 2;
    int nCodec = 2;
    int nIToISpacing = 14;
    int nIToPSpacing = 2;
    int nVbrRate = 8000000;
    int nAudioChannels = 0;
    int nAudioBitRate = 13;
};

// "Record Format": edits a Record line's format values. The caller sets m_values, runs the
// dialog, and reads m_values after OK. While it is open the controls work on m_edit, whose bit
// rate is in megabits; the input, codec and stream format lists follow the type.
class CCommandRecordFormatDlg : public CCommandDlg
{
public:
    static constexpr int IDD = 643;
    static constexpr int IDC_TYPE = 2483;
    static constexpr int IDC_INPUT = 2476;
    static constexpr int IDC_GOP = 2484;
    static constexpr int IDC_FORMAT = 2478;
    static constexpr int IDC_CODEC = 2477;
    static constexpr int IDC_I_TO_I = 2479;
    static constexpr int IDC_I_TO_P = 2480;
    static constexpr int IDC_BIT_RATE = 3973;
    static constexpr int IDC_AUDIO_CHANNELS = 2481;
    static constexpr int IDC_AUDIO_BIT_RATE = 2482;
    static constexpr int IDC_HELP = 1522;
    static constexpr const char* kHelpTopic = "RecordFormatDlg";

    CCommandRecordFormatDlg() : CCommandDlg(IDD, "Record Format") {}

    static const std::vector<std::string>& Types();
    static const std::vector<std::string>& Inputs(int nType);
    static const std::vector<std::string>& Gops();
    static const std::vector<std::string>& Formats(int nType);
    static const std::vector<std::string>& Codecs(int nType);
    static const std::vector<std::string>& IToISpacings();
    static const std::vector<std::string>& IToPSpacings();
    static const std::vector<std::string>& AudioChannels();
    static const std::vector<std::string>& AudioBitRates();

    // Takes the caller's values into the controls' copy.
    void Open();
    // The type changed: the input goes back to the value the dialog opened with (when the new
    // list holds it), codec and stream format keep their indexes.
    void ChangeType(int nType);
    // Checks the bit rate, asking about an unusual one; true stores m_edit for the caller.
    bool OnOK() override;

    RECORD_FORMAT m_values;
    RECORD_FORMAT m_edit;
    // A task-modal Yes/No question under a caption; true for Yes. None: No.
    std::function<bool(const std::string& text, const std::string& caption)> AskYesNo;
};
