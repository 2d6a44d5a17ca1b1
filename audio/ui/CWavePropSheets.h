#pragma once

#include "ui/CUiHooks.h"

#include <QDialog>

#include <memory>

class CAudioObject;
class CIniCache;
class CWavePropSheet1;
class CWavePropSheet2;
class CWavePropSheet3;
class IAudioDevices;
class QTabWidget;

// "Configure Audio Devices": the automation decks', the audio player's devices and the timer
// direction, stored by device name in the user's settings. OK saves all three pages, Cancel
// nothing; the callers re-apply their devices after OK. The automation page shows decks 1 to 8,
// and up to deck nDecks when that is more.
class CWavePropSheets : public QDialog
{
    Q_OBJECT

public:
    CWavePropSheets(CIniCache& settings, IAudioDevices& devices, const CUiHooks& hooks = CUiHooks::Default(),
                    QWidget* pParent = nullptr, int nDecks = 0);
    ~CWavePropSheets() override;

    int DoModal();

    QTabWidget* m_pTabs;
    CWavePropSheet1* m_pPage1;
    CWavePropSheet2* m_pPage2;
    CWavePropSheet3* m_pPage3;

public slots:
    void OnOK();

private:
    // Does the device-name look-ups; never opens a device.
    std::unique_ptr<CAudioObject> m_pNames;
};
