#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

class CQVApp;
class QRadioButton;

// "Choose SplitScreen Mode": the window layout ("Mode") and the direction of the split
// ("Split") of the user's settings. They take effect at the next start.
class CSplitScreenMode : public QDialog
{
    Q_OBJECT

public:
    enum
    {
        IDD = 666,
        IDC_SPLIT_VERTICAL = 1389,
        IDC_MODE_DUAL = 1514,
        IDC_SPLIT_HORIZONTAL = 1516,
        IDC_HELP = 1522,
        IDC_MODE_CLASSIC = 4050,
        IDC_MODE_STANDARD = 4051,
    };
    enum
    {
        kModeClassic = 0,
        kModeDual = 1,
        kModeStandard = 2,
    };
    enum
    {
        kSplitVertical = 0,
        kSplitHorizontal = 1,
    };

    explicit CSplitScreenMode(CQVApp& app, QWidget* pParent = nullptr);

    // The radio of a stored "Mode": "Classic" and "DOS" are the split-screen layout.
    static int ModeRadio(const std::string& mode);
    static int SplitRadio(const std::string& split);

    int32_t m_nMode = kModeClassic;
    int32_t m_nSplit = kSplitVertical;

    QRadioButton* GetRadio(int nId) const;
    void OnOK();

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    void OnInitDialog();

    CQVApp& m_app;
    bool m_bInitialised = false;
};
