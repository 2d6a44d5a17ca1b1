/*
 * Passes a fixed caption and four texts to the notice base class and adds no behaviour of its own.
 */
#include "library/ui/CFileSelectNewIdxDlg.h"

// Neighbouring literals without a comma join into one text, so a comma added or lost here changes
// how many texts the notice gets.
CFileSelectNewIdxDlg::CFileSelectNewIdxDlg(QWidget* pParent)
    : CNoticeDialog("File Select New IDX File",
                    {"This and later versions use a new name for the file select index.  We don't see this new index "
                     "file in the folder so we will build it now.",
                     "The older index file stays in the folder for older versions.",
                     "Building the index may take a while. You should only experience this delay once for each "
                     "folder you look up.",
                     "Once each folder has the new index built - re-opening the same folder or hitting refresh "
                     "should happen very quickly (relatively speaking) from then on."},
                    pParent)
{
}
