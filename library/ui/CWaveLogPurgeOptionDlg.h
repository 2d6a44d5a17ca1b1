#pragma once

#include "audio/IAudioObjectOwner.h"
#include "ui/CUiHooks.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <string>

class CAudioObject;
class QPushButton;

// "Out of Date Audio Found": one expired cut, its preview, and what to do with it.
class CWaveLogPurgeOptionDlg : public QDialog, public IAudioObjectOwner
{
    Q_OBJECT

public:
    static constexpr int IDD = 517;
    static constexpr int kPreviewId = 1;
    enum Action
    {
        kIgnore = 0,
        kDelete = 1,
        kModify = 2,
        kMove = 3,
        kSearchAndDelete = 4,
    };

    explicit CWaveLogPurgeOptionDlg(QWidget* pParent = nullptr);
    ~CWaveLogPurgeOptionDlg() override;

    void SetFile(const std::string& folder, const std::string& name, const std::string& expiry);
    // IDOK with m_nAction, or IDCANCEL for "Cancel Purge".
    int DoModal();

    void OnPreview();
    void PostAudioMessage(unsigned nMessage, int nIdentifier) override;
    void OnAudioMessage(unsigned nMessage, int nIdentifier);

    int m_nAction = kIgnore;
    std::string m_strFileName;
    std::string m_strPath;
    std::string m_strExpiry;
    CUiHooks m_ui = CUiHooks::Default();
    // The preview channel on the preview device; made when the dialog first opens.
    std::function<std::unique_ptr<CAudioObject>()> MakePreviewChannel;
    QPushButton* m_pPreviewButton;

private:
    void Choose(int nAction);
    void StopPreview();
    void ShowPreviewState();

    std::unique_ptr<CAudioObject> m_pPreview;
    class QLabel* m_pName;
    class QLabel* m_pExpiry;
};
