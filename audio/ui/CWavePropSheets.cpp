/*
 * Assembles the three settings pages into one tabbed dialog and saves them together. The
 * constructor takes the device names once and hands them to the device pages along with one shared
 * name look-up object. Each page keeps its own choices until OnOK passes the call on to all three
 * and closes the dialog.
 */
#include "audio/ui/CWavePropSheets.h"

#include "audio/CAudioObject.h"
#include "audio/ui/CWavePropSheet1.h"
#include "audio/ui/CWavePropSheet2.h"
#include "audio/ui/CWavePropSheet3.h"
#include "platform/AudioDevices.h"
#include "ui/dialogs/DialogResult.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

CWavePropSheets::CWavePropSheets(CIniCache& settings, IAudioDevices& devices, const CUiHooks& hooks, QWidget* pParent,
                                 int nDecks)
    : QDialog(pParent)
{
    setWindowTitle("Configure Audio Devices");
    AUDIO_CHANNEL_SERVICES services;
    services.pDevices = &devices;
    // It gets the same device source as the lists below, because the pages use list positions as
    // device indices in its look-ups.
    m_pNames = std::make_unique<CAudioObject>(0, 0, 0, services);
    const std::vector<std::string> outputs = devices.GetOutputDeviceNames();
    const std::vector<std::string> inputs = devices.GetInputDeviceNames();

    auto* pLayout = new QVBoxLayout(this);
    m_pTabs = new QTabWidget(this);
    m_pPage1 = new CWavePropSheet1(settings, *m_pNames, outputs, inputs, hooks, nDecks, m_pTabs);
    m_pPage2 = new CWavePropSheet2(settings, *m_pNames, outputs, hooks, m_pTabs);
    m_pPage3 = new CWavePropSheet3(settings, hooks, m_pTabs);
    m_pTabs->addTab(m_pPage1, "Automation Wave Decks");
    m_pTabs->addTab(m_pPage2, "Player Audio Boards");
    m_pTabs->addTab(m_pPage3, "Options");
    pLayout->addWidget(m_pTabs);

    auto* pButtons = new QHBoxLayout;
    pButtons->addStretch(1);
    auto* pOK = new QPushButton("OK", this);
    pOK->setDefault(true);
    auto* pCancel = new QPushButton("Cancel", this);
    auto* pHelp = new QPushButton("Help", this);
    pButtons->addWidget(pOK);
    pButtons->addWidget(pCancel);
    pButtons->addWidget(pHelp);
    pLayout->addLayout(pButtons);
    connect(pOK, &QPushButton::clicked, this, &CWavePropSheets::OnOK);
    // Rejecting, which Escape also does, closes the dialog without calling the pages' OnOK; exec
    // then returns QDialog::Rejected.
    connect(pCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(pHelp, &QPushButton::clicked, this, [hooks] {
        if (hooks.ShowHelpTopic)
            hooks.ShowHelpTopic("PlayerConfig");
    });
}

// Defined here because the header only forward-declares CAudioObject, and unique_ptr needs the
// complete type to delete it.
CWavePropSheets::~CWavePropSheets() = default;

int CWavePropSheets::DoModal()
{
    return exec();
}

void CWavePropSheets::OnOK()
{
    m_pPage1->OnOK();
    m_pPage2->OnOK();
    m_pPage3->OnOK();
    // Comes last, so that the pages have stored their choices before DoModal returns this code to
    // its caller.
    done(IDOK);
}
