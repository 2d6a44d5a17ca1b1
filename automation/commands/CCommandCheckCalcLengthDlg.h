#pragma once

#include "automation/commands/CCommandDlg.h"

// "File Length Calculator": the size in bytes of a sound of some length, from its channels,
// sample rate and compression factor; opened on a size it shows the length that size holds.
class CCommandCheckCalcLengthDlg : public CCommandDlg
{
public:
    static constexpr int IDD = 408;
    static constexpr int kRates[] = {8000, 16000, 22050, 32000, 44100, 48000};
    static constexpr int kRateCount = 6;
    static constexpr int kMaxHours = 6;

    explicit CCommandCheckCalcLengthDlg(double dValue);

    // OK: false, keeping the dialog open, for a factor outside 1 to 999; else the value.
    bool OnOK() override;

    int m_nChannels; // 0 Mono, 1 Stereo
    int m_nRate;     // index into kRates
    int m_nFactor;
    int m_nHours = 0;
    int m_nMinutes = 0;
    int m_nSeconds = 0;
    double m_dValue;

    // Remembered for the run of the program.
    static int s_nChannels;
    static int s_nRate;
    static int s_nFactor;

private:
    int Channels() const { return m_nChannels == 0 ? 1 : 2; }
    int Rate() const { return kRates[m_nRate >= 0 && m_nRate < kRateCount ? m_nRate : 2]; }
};
