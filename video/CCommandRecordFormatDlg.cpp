/*
 * Supplies the choice lists of the format editor and carries its values through an edit. Open
 * copies m_values into m_edit with the bit rate in whole megabits, ChangeType adjusts m_edit, and
 * OnOK checks the rate and writes everything back in bits per second. Open has to come first: a
 * fresh m_edit holds a rate of 8000000, which OnOK refuses as above 50. Until OnOK succeeds,
 * m_values stays as the caller set it.
 */
#include "video/CCommandRecordFormatDlg.h"

namespace
{

constexpr int kMegabit = 1000000;

const char* const kSdAdvice = "Warning, most broadcasters use 8 megabits\nfor standard definition broadcast quality "
                              "video.\nValues less than 4 will produce less than\ndesirable video quality and values "
                              "greater\nthan 12 can use a lot of disk space unnecessarily.\n\nDo you want to continue "
                              "using this value?";
const char* const kHdAdvice = "Warning, most broadcasters use 20 megabits\nfor high definition broadcast quality "
                              "video.\nValues less than 10 will produce less than\ndesirable video quality and values "
                              "greater\nthan 30 can use a lot of disk space unnecessarily.\n\nDo you want to continue "
                              "using this value?";

// Entries start at 1, so a stored index is one less than the number shown: index 14 reads 15.
std::vector<std::string> Numbers(int nCount)
{
    std::vector<std::string> list;
    for (int n = 1; n <= nCount; ++n)
        list.push_back(std::to_string(n));
    return list;
}

} // namespace

const std::vector<std::string>& CCommandRecordFormatDlg::Types()
{
    // Built on the first call and kept until the program exits, so the returned reference stays
    // usable; the other lists do the same.
    static const std::vector<std::string> list{"SD", "HD"};
    return list;
}

const std::vector<std::string>& CCommandRecordFormatDlg::Inputs(int nType)
{
    static const std::vector<std::string> sd{"CVideo", "SVideo", "Component", "SDI", "RGB"};
    static const std::vector<std::string> hd{"SDI1", "SDI2"};
    return nType == 0 ? sd : hd;
}

const std::vector<std::string>& CCommandRecordFormatDlg::Gops()
{
    static const std::vector<std::string> list{"Open", "Closed"};
    return list;
}

const std::vector<std::string>& CCommandRecordFormatDlg::Formats(int nType)
{
    // The order differs by type: index 0 is CBR for SD but VBR for HD, so an index has a meaning
    // only together with its type.
    static const std::vector<std::string> sd{"CBR Program Stream", "VBR Program Stream", "CBR Transport Stream",
                                             "VBR Transport Stream"};
    static const std::vector<std::string> hd{"VBR Program Stream", "CBR Program Stream", "VBR Transport Stream",
                                             "CBR Transport Stream"};
    return nType == 0 ? sd : hd;
}

const std::vector<std::string>& CCommandRecordFormatDlg::Codecs(int nType)
{
    // Both lists have eight entries, so the index that ChangeType leaves alone stays in range.
    static const std::vector<std::string> sd{"MPEG-1",        "MPEG-2(4:2:0)",    "MPEG-2(4:2:2)",
                                             "MPEG-2(4:2:2) 512/608 lines", "MPEG-2(IMX)", "DV25(4:1:1)",
                                             "DV25(4:2:0,PAL)", "DV50(4:2:2)"};
    static const std::vector<std::string> hd{"MPEG-2(4:2:0, 720p, Top Field First)",
                                             "MPEG-2(4:2:0, 1080i, Top Field First)",
                                             "MPEG-2(4:2:2, 720p, Top Field First)",
                                             "MPEG-2(4:2:2, 1080i, Top Field First)",
                                             "MPEG-2(4:2:0, 720p, Bottom Field First)",
                                             "MPEG-2(4:2:0, 1080i, Bottom Field First)",
                                             "MPEG-2(4:2:2, 720p, Bottom Field First)",
                                             "MPEG-2(4:2:2, 1080i, Bottom Field First)"};
    return nType == 0 ? sd : hd;
}

const std::vector<std::string>& CCommandRecordFormatDlg::IToISpacings()
{
    static const std::vector<std::string> list = Numbers(15);
    return list;
}

const std::vector<std::string>& CCommandRecordFormatDlg::IToPSpacings()
{
    static const std::vector<std::string> list = Numbers(3);
    return list;
}

const std::vector<std::string>& CCommandRecordFormatDlg::AudioChannels()
{
    // The order matches SendCapture, which turns 1 into 4 channels, 2 into 8 and other values into
    // 2.
    static const std::vector<std::string> list{"2", "4", "8"};
    return list;
}

const std::vector<std::string>& CCommandRecordFormatDlg::AudioBitRates()
{
    static const std::vector<std::string> list{"32K", "48K",  "56K",  "64K",  "80K",  "96K",  "112K",
                                               "128K", "160K", "192K", "224K", "256K", "320K", "384K"};
    return list;
}

void CCommandRecordFormatDlg::Open()
{
    m_edit = m_values;
    // Integer division drops the fraction: 8500000 becomes 8. A rate below one megabit gives 0 and
    // is raised to 1, the lowest OnOK accepts.
    m_edit.nVbrRate = m_values.nVbrRate / kMegabit;
    if (m_edit.nVbrRate <= 0)
        m_edit.nVbrRate = 1;
}

void CCommandRecordFormatDlg::ChangeType(int nType)
{
    m_edit.nType = nType;
    const int nLast = static_cast<int>(Inputs(nType).size()) - 1;
    // Read from m_values, not m_edit, so switching back restores the choice: SD input 3 falls to 0
    // under HD, which ends at index 1, and is 3 again on return to SD.
    m_edit.nInput = m_values.nInput <= nLast ? m_values.nInput : 0;
}

bool CCommandRecordFormatDlg::OnOK()
{
    const int nMbits = m_edit.nVbrRate;
    if (nMbits <= 0 || nMbits > 50)
    {
        if (MessageBox)
            MessageBox("Video Bit Rate is measured in MB,\nand must be between 1 and 50.", "Invalid Parameter");
        return false;
    }
    const bool bSd = m_edit.nType == 0;
    // The limits themselves count as usual: 12 passes for SD unasked, while 13 needs a Yes there
    // but not for HD.
    const bool bUsual = bSd ? nMbits >= 4 && nMbits <= 12 : nMbits >= 10 && nMbits <= 30;
    if (!bUsual && !(AskYesNo && AskYesNo(bSd ? kSdAdvice : kHdAdvice, "Abnormal Value")))
        return false;
    // This copy brings the megabit figure along, so the conversion has to follow it: 8 is stored
    // as 8000000.
    m_values = m_edit;
    m_values.nVbrRate = nMbits * kMegabit;
    return true;
}
