/*
 * Turns a size in bytes into hours, minutes and seconds on opening and back into bytes on OK,
 * counting two bytes per sample and channel. Accepted settings go into statics that seed the next
 * dialog.
 */
#include "automation/commands/CCommandCheckCalcLengthDlg.h"

#include <algorithm>
#include <cstdint>

int CCommandCheckCalcLengthDlg::s_nChannels = 1;
int CCommandCheckCalcLengthDlg::s_nRate = 2;
int CCommandCheckCalcLengthDlg::s_nFactor = 1;

CCommandCheckCalcLengthDlg::CCommandCheckCalcLengthDlg(double dValue)
    : CCommandDlg(IDD, "File Length Calculator"), m_nChannels(s_nChannels == 0 ? 0 : 1),
      m_nRate(s_nRate >= 0 && s_nRate < kRateCount ? s_nRate : 2), m_nFactor(std::max(s_nFactor, 1)), m_dValue(dValue)
{
    const double rate = Rate();
    const double samples = m_nFactor * std::max(dValue, 0.0) / (Channels() * 2);
    // Adding half a second of samples rounds to the nearest second; the result is at least 1, even
    // for size 0.
    const int64_t seconds = std::max<int64_t>(static_cast<int64_t>((samples + rate / 2) / rate), 1);
    m_nHours = static_cast<int>(std::min<int64_t>(seconds / 3600, 99));
    m_nMinutes = static_cast<int>(seconds / 60 % 60);
    m_nSeconds = static_cast<int>(seconds % 60);
}

bool CCommandCheckCalcLengthDlg::OnOK()
{
    if (m_nFactor < 1 || m_nFactor > 999)
    {
        if (MessageBox)
            MessageBox("Please enter an integer between 1 and 999.", "Error");
        return false;
    }
    // The sum must be 64-bit: 6:59:59 in stereo at 48000 gives 25199 * 2 * 48000 * 2 = 4838208000
    // bytes.
    const int64_t seconds = std::min(m_nHours, kMaxHours) * 3600LL + m_nMinutes * 60LL + m_nSeconds;
    m_dValue = static_cast<double>(seconds * Channels() * Rate() * 2 / m_nFactor);
    s_nChannels = m_nChannels;
    s_nRate = m_nRate;
    s_nFactor = m_nFactor;
    return true;
}
