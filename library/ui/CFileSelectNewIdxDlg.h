#pragma once

#include "library/ui/NoticeDialog.h"

// "File Select New IDX File": shown once when the chooser builds a folder's first index.
class CFileSelectNewIdxDlg : public CNoticeDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 681;

    explicit CFileSelectNewIdxDlg(QWidget* pParent = nullptr);
};
