#include "program/LibraryVideoWiring.h"

#include "shell/app/CQVApp.h"
#include "library/ui/CFileSelectDlg.h"
#include "library/ui/CWavelogEditorDlg.h"
#include "video/ui/CSegmentDlg.h"

#include <QApplication>

void ConnectLibraryToVideoWindows()
{
    // "Segment" as a picker on the chosen file's header.
    CFileSelectDlg::ProgramHooks().EditSegment = [](CAudioFileHeader& header, uint32_t& nSegment) {
        CSegmentDlg dialog(QApplication::activeWindow(), &theApp.m_iniCache);
        dialog.m_strHeading = "Please select the segment of this video.";
        dialog.m_bEditable = false;
        dialog.m_nSelected = static_cast<int>(nSegment);
        dialog.m_pHeader = &header;
        if (dialog.DoModal() != QDialog::Accepted)
            return false;
        nSegment = static_cast<uint32_t>(dialog.m_nSelected);
        return true;
    };
    // "Segment" as an editor on the header the metadata editor holds and later saves.
    CWavelogEditorDlg::ProgramDialogs().EditSegments = [](CAudioFileHeader* pHeader) {
        if (!pHeader)
            return;
        CSegmentDlg dialog(QApplication::activeWindow(), &theApp.m_iniCache);
        dialog.m_bEditable = true;
        dialog.m_pHeader = pHeader;
        dialog.DoModal();
    };
}
