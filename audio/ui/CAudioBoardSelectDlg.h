#pragma once

#include "ui/CUiHooks.h"

#include <QDialog>

#include <string>
#include <vector>

class QComboBox;
class QLabel;

// "Select Audio Board": picks an input (by default) or output device by name. The caller sets
// the current name, and the texts when it wants others, before showing it.
class CAudioBoardSelectDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 650;
    static constexpr int IDC_PROMPT = 2584;
    static constexpr int IDC_LABEL = 2715;
    static constexpr int IDC_DEVICE = 2475;
    static constexpr int IDC_HELP = 1522;

    CAudioBoardSelectDlg(std::vector<std::string> inputDevices, std::vector<std::string> outputDevices,
                         QWidget* pParent = nullptr);

    int DoModal();
    void SetUiHooks(const CUiHooks& hooks) { m_hooks = hooks; }
    void OnInitDialog();

    std::string m_strPrompt = "Please select the audio board.";
    std::string m_strLabel = "Audio &Board:";
    bool m_bInput = true;
    std::string m_strDeviceName;

    QComboBox* m_pDevice;

public slots:
    void OnOK();

private:
    const std::vector<std::string>& Devices() const { return m_bInput ? m_arrInputDevices : m_arrOutputDevices; }

    std::vector<std::string> m_arrInputDevices;
    std::vector<std::string> m_arrOutputDevices;
    QLabel* m_pPrompt;
    QLabel* m_pLabel;
    CUiHooks m_hooks = CUiHooks::Default();
};
