#pragma once

#include "library/ui/NoticeDialog.h"

// "Compressed Wave File Warning": the chosen WAV file is not PCM and should be test-played.
class CCompressWavFileWarningDlg : public CNoticeDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 691;

    explicit CCompressWavFileWarningDlg(QWidget* pParent = nullptr);
};
