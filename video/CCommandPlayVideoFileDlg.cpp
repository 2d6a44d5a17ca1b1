/*
 * Turns the user's choice of file and range into one start and end in milliseconds, m_n64Start and
 * m_n64End, for a play-video line. OnInitDialog copies the line's values into the edits, and the
 * setters that follow change a flag or the file and then call UpdateSegmentControls, which works
 * out the range from the segment or the four offsets. ShowOffsets then writes the result back into
 * the edits, so they serve as both input and output. The media header supplies file length and
 * segment times, and OnOK settles the action and segment number.
 */
#include "video/CCommandPlayVideoFileDlg.h"

#include "audio/CAudioFileHeader.h"
#include "core/DateText.h"

#include <algorithm>

void CCommandPlayVideoFileDlg::OnInitDialog()
{
    // Must precede the copy to m_nComboIndex, because OnOK with a hidden command sets action 2
    // again.
    if (m_bHideCommand)
        m_nAction = 2;
    m_nComboIndex = m_nAction;
    if (!m_bShowExpiry)
        m_nExpiryIndex = 0;
    if (m_NotBefore.GetTime() <= 0)
        m_NotBefore = CTime();
    m_pHeader = GetHeader && !m_strFileName.empty() ? GetHeader(m_strFileName, 30) : nullptr;
    const int64_t length = Length();
    // A negative segment number stands for a custom range.
    m_bSegmentChosen = m_nSegment >= 0;
    m_bCustomChosen = !m_bSegmentChosen;
    // The edits are filled before UpdateSegmentControls runs, since its custom branch reads them
    // and overwrites m_n64Start and m_n64End.
    m_n64StartEdit = m_n64Start;
    m_n64FromEndEdit = length - m_n64Start;
    m_n64EndEdit = m_n64End;
    m_n64LengthEdit = m_n64End - m_n64Start;
    UpdateSegmentControls();
}

int64_t CCommandPlayVideoFileDlg::Length() const
{
    return m_pHeader ? m_pHeader->LengthInMS : 0;
}

// Brings all four edits into line with the computed range, replacing typed values that were
// clamped. With length 60000, start 50000 and end 60000, the offset from the end and the fixed
// length both become 10000.
void CCommandPlayVideoFileDlg::ShowOffsets(int64_t length)
{
    m_strSegmentLength = FormatDuration(m_n64End - m_n64Start, false, 3, false, 29970);
    m_n64StartEdit = m_n64Start;
    m_n64FromEndEdit = length - m_n64Start;
    m_n64EndEdit = m_n64End;
    m_n64LengthEdit = m_n64End - m_n64Start;
}

void CCommandPlayVideoFileDlg::UpdateSegmentControls()
{
    const int64_t length = Length();
    // This also happens for a custom range; OnOK puts -1 back by looking at m_bCustomChosen, not
    // at the number.
    if (!m_pHeader)
        m_nSegment = 0;
    if (m_bSegmentChosen)
    {
        m_bStartFromBeginning = true;
        m_bEndAtOffset = true;
        m_bStartFromEnd = false;
        m_bFixedLength = false;
        if (m_pHeader && m_nSegment >= 0 && m_nSegment < CAudioFileHeader::kSegmentCount)
        {
            const AUDIO_SEGMENT& segment = m_pHeader->Segments[static_cast<size_t>(m_nSegment)];
            m_n64Start = segment.SegmentStartInMS;
            m_n64End = segment.SegmentEndInMS;
        }
        else
        {
            // With no header or an index out of range, the segment runs from 0 to the whole-day
            // limit.
            m_n64Start = 0;
            m_n64End = kWholeDayMs;
        }
    }
    else
    {
        // With neither start box checked the range begins at 0, and with neither end box checked
        // it ends at the file's length.
        int64_t start = 0;
        if (m_bStartFromBeginning)
            start = m_n64StartEdit;
        else if (m_bStartFromEnd)
            start = length - m_n64FromEndEdit;
        // For a 60000 ms file, an offset of 10000 from the end gives start 50000; a fixed length
        // of 20000 would then end at 70000 and is cut to 60000.
        start = std::clamp<int64_t>(start, 0, std::max<int64_t>(length, 0));
        int64_t end = length;
        if (m_bEndAtOffset)
            end = m_n64EndEdit;
        else if (m_bFixedLength)
            end = start + m_n64LengthEdit;
        // Not past the file's end, and never before the start.
        end = std::max(std::min(end, length), start);
        m_n64Start = start;
        m_n64End = end;
    }
    ShowOffsets(length);
}

void CCommandPlayVideoFileDlg::ChooseSegmentNumber(bool bSegment)
{
    m_bSegmentChosen = bSegment;
    m_bCustomChosen = !bSegment;
    // Coming from a custom range the number can be -1, which is no valid index into Segments.
    if (bSegment && m_nSegment < 0)
        m_nSegment = 0;
    UpdateSegmentControls();
}

void CCommandPlayVideoFileDlg::SetStartFromBeginning(bool bOn)
{
    m_bStartFromBeginning = bOn;
    if (bOn)
        m_bStartFromEnd = false;
    UpdateSegmentControls();
}

void CCommandPlayVideoFileDlg::SetStartFromEnd(bool bOn)
{
    m_bStartFromEnd = bOn;
    if (bOn)
        m_bStartFromBeginning = false;
    UpdateSegmentControls();
}

void CCommandPlayVideoFileDlg::SetEndAtOffset(bool bOn)
{
    m_bEndAtOffset = bOn;
    if (bOn)
        m_bFixedLength = false;
    UpdateSegmentControls();
}

void CCommandPlayVideoFileDlg::SetFixedLength(bool bOn)
{
    m_bFixedLength = bOn;
    if (bOn)
        m_bEndAtOffset = false;
    UpdateSegmentControls();
}

void CCommandPlayVideoFileDlg::SetFileName(const std::string& path)
{
    m_strFileName = path;
    m_pHeader = GetHeader ? GetHeader(path, 30) : nullptr;
    UpdateSegmentControls();
}

bool CCommandPlayVideoFileDlg::OnBrowse()
{
    // The chooser works on a copy, so cancelling leaves the current name untouched.
    std::string path = m_strFileName;
    if (!ChooseFile || !ChooseFile(path))
        return false;
    SetFileName(path);
    return true;
}

std::shared_ptr<CAudioFileHeader> CCommandPlayVideoFileDlg::SegmentPickerHeader()
{
    const std::shared_ptr<CAudioFileHeader> pHeader = GetHeader ? GetHeader(m_strFileName, 0) : nullptr;
    // The picker gets a header of its own, never the one the cache shares.
    if (!pHeader)
        return nullptr;
    auto pCopy = std::make_shared<CAudioFileHeader>();
    pCopy->CopyFrom(*pHeader);
    // What the picker shows and CopyFrom leaves out: the segments and the timing.
    pCopy->Segments = pHeader->Segments;
    pCopy->LengthInMS = pHeader->LengthInMS;
    pCopy->FrameRateX1000 = pHeader->FrameRateX1000;
    return pCopy;
}

void CCommandPlayVideoFileDlg::OnSegmentPicked(int nIndex)
{
    m_pHeader = GetHeader ? GetHeader(m_strFileName, 0) : nullptr;
    // When the file has no header, the segment number and range stay as they were.
    if (!m_pHeader)
        return;
    m_nSegment = nIndex;
    UpdateSegmentControls();
}

bool CCommandPlayVideoFileDlg::OnOK()
{
    if (!m_bShowNotBefore)
        m_NotBefore = CTime();
    // m_nAction keeps its entry value until here, so changing the combo does not alter which
    // controls FileControlsShown reports.
    m_nAction = m_bHideCommand ? 2 : m_nComboIndex;
    if (!m_bShowExpiry)
        m_nExpiryIndex = 0;
    if (GetHeader && !m_strFileName.empty())
        m_pHeader = GetHeader(m_strFileName, 0);
    if (m_bCustomChosen)
        m_nSegment = -1;
    // Segment 0 and custom ranges (-1) skip the question.
    if (m_nSegment > 0 && m_nSegment < CAudioFileHeader::kSegmentCount && m_pHeader)
    {
        const AUDIO_SEGMENT& segment = m_pHeader->Segments[static_cast<size_t>(m_nSegment)];
        if ((segment.SegmentName.empty() || segment.SegmentEndInMS < 10 || segment.SegmentLastFrame < 1) &&
            AskOkCancel &&
            !AskOkCancel("This segment doesn't appear to be set up yet.\nIf you choose this segment, it will play the "
                         "entire file\nunless you correct this before air time.",
                         "Error"))
            return false;
    }
    return true;
}

bool CCommandPlayVideoFileDataDlg::OnOK()
{
    if (static_cast<int>(m_strDisplay.size()) <= kMaxLength)
        return true;
    if (MessageBox)
        MessageBox("The SKU can't be more than 30 characters long", "ERROR");
    return false;
}
