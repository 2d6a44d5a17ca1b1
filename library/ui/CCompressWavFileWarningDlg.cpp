/*
 * Shows a fixed warning that a compressed WAV file should be test-played, leaving the window
 * itself to CNoticeDialog.
 */
#include "library/ui/CCompressWavFileWarningDlg.h"

// The braces hold two strings, not five: neighbouring literals join, and the comma after "wav
// files," starts the second.
CCompressWavFileWarningDlg::CCompressWavFileWarningDlg(QWidget* pParent)
    : CNoticeDialog("Compressed Wave File Warning",
                    {"Warning- While this version can play many types of compressed WAV files, some compression "
                     "algorithms may not sound as nice as uncompressed wav files,",
                     "and this file should be test-played to make sure our decoder can handle the format/codec.\nIf "
                     "you find this mesasge annoying you can disable this warning under the VIEW pull down in the "
                     "medialog."},
                    pParent)
{
}
