/*
 * Lets the user pick the screen layout and split direction, and stores the choice as text for the
 * next start. The constructor builds the controls, the first showEvent runs OnInitDialog to check
 * the radios that match the settings, and OnOK reads the radios back and writes both values. The
 * radios are found by control id, so the ids given in the constructor must match those looked up
 * later.
 */
#include "shell/frame/CSplitScreenMode.h"

#include "shell/app/CQVApp.h"
#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogResult.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <strings.h>

namespace
{

// Ignores letter case, so a stored "classic" or "CLASSIC" is recognised as well.
bool SameText(const std::string& a, const char* b)
{
    return ::strcasecmp(a.c_str(), b) == 0;
}

QGroupBox* RadioGroup(QWidget* pParent, const char* title, std::initializer_list<std::pair<const char*, int>> radios)
{
    auto* pBox = new QGroupBox(title, pParent);
    auto* pLayout = new QVBoxLayout(pBox);
    // One button group per box keeps the two choices independent: checking a split does not
    // uncheck the mode. The group, layout and radios belong to the box, and the box to pParent.
    auto* pGroup = new QButtonGroup(pBox);
    for (const auto& [text, nId] : radios)
    {
        auto* pRadio = new QRadioButton(text, pBox);
        SetControlId(pRadio, nId);
        pGroup->addButton(pRadio);
        pLayout->addWidget(pRadio);
    }
    return pBox;
}

} // namespace

CSplitScreenMode::CSplitScreenMode(CQVApp& app, QWidget* pParent) : QDialog(pParent), m_app(app)
{
    setWindowTitle("Choose SplitScreen Mode");
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(RadioGroup(this, "Mode", {{"C&lassic", IDC_MODE_CLASSIC}, {"&Dual", IDC_MODE_DUAL},
                                                 {"&Standard", IDC_MODE_STANDARD}}));
    pLayout->addWidget(RadioGroup(this, "Split", {{"&Vertical", IDC_SPLIT_VERTICAL}, {"&Horizontal", IDC_SPLIT_HORIZONTAL}}));
    auto* pButtons = new QHBoxLayout;
    auto* pOk = new QPushButton("OK", this);
    SetControlId(pOk, IDOK);
    pOk->setDefault(true);
    auto* pCancel = new QPushButton("Cancel", this);
    SetControlId(pCancel, IDCANCEL);
    auto* pHelp = new QPushButton("&Help", this);
    SetControlId(pHelp, IDC_HELP);
    for (QPushButton* pButton : {pOk, pCancel, pHelp})
        pButtons->addWidget(pButton);
    pLayout->addLayout(pButtons);
    connect(pOk, &QPushButton::clicked, this, &CSplitScreenMode::OnOK);
    // Cancel bypasses OnOK, so no setting is written.
    connect(pCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(pHelp, &QPushButton::clicked, this, [this] { m_app.ShowHelpTopic("SplitScreenModeDlg"); });
}

// An unknown text counts as Standard, whereas a missing key becomes Classic through the default
// that OnInitDialog passes. "DOS" is accepted as another name for Classic.
int CSplitScreenMode::ModeRadio(const std::string& mode)
{
    if (SameText(mode, "DOS") || SameText(mode, "Classic"))
        return kModeClassic;
    return SameText(mode, "Dual Screen") ? kModeDual : kModeStandard;
}

int CSplitScreenMode::SplitRadio(const std::string& split)
{
    return SameText(split, "Vertical") ? kSplitVertical : kSplitHorizontal;
}

// Searches below the group boxes too. Callers use the result unchecked, so an id without a radio
// would crash them.
QRadioButton* CSplitScreenMode::GetRadio(int nId) const
{
    for (QRadioButton* pRadio : findChildren<QRadioButton*>())
        if (GetControlId(pRadio) == nId)
            return pRadio;
    return nullptr;
}

void CSplitScreenMode::showEvent(QShowEvent* pEvent)
{
    // A dialog can be hidden and shown again; reading the settings a second time would discard
    // what the user had checked.
    if (!m_bInitialised)
    {
        m_bInitialised = true;
        OnInitDialog();
    }
    QDialog::showEvent(pEvent);
}

void CSplitScreenMode::OnInitDialog()
{
    // The new layout takes effect at the restart; until then the windows no longer keep their
    // places, so that they can be closed and arranged freely.
    m_app.m_bSplitScreenMode = false;
    m_app.m_bDualScreenMode = false;
    m_nMode = ModeRadio(m_app.m_iniCache.GetString(kUserSettingsSection, "Mode", "Classic", false));
    m_nSplit = SplitRadio(m_app.m_iniCache.GetString(kUserSettingsSection, "Split", "", false));
    // Indexed by m_nMode, so the order must follow the values of the mode constants, as must the
    // names in OnOK.
    const int modeIds[] = {IDC_MODE_CLASSIC, IDC_MODE_DUAL, IDC_MODE_STANDARD};
    GetRadio(modeIds[m_nMode])->setChecked(true);
    GetRadio(m_nSplit == kSplitVertical ? IDC_SPLIT_VERTICAL : IDC_SPLIT_HORIZONTAL)->setChecked(true);
}

void CSplitScreenMode::OnOK()
{
    if (GetRadio(IDC_MODE_DUAL)->isChecked())
        m_nMode = kModeDual;
    else if (GetRadio(IDC_MODE_STANDARD)->isChecked())
        m_nMode = kModeStandard;
    else
        m_nMode = kModeClassic;
    m_nSplit = GetRadio(IDC_SPLIT_HORIZONTAL)->isChecked() ? kSplitHorizontal : kSplitVertical;
    // These are spellings ModeRadio understands, so a choice survives the round trip: a stored
    // "dos" checks the Classic radio, and OK then writes "Classic".
    const char* const modes[] = {"Classic", "Dual Screen", "Standard"};
    m_app.m_iniCache.PutString(kUserSettingsSection, "Mode", modes[m_nMode]);
    m_app.m_iniCache.PutString(kUserSettingsSection, "Split", m_nSplit == kSplitHorizontal ? "Horizontal" : "Vertical");
    // Only the settings have changed at this point; the running layout is not switched here, hence
    // the message before the dialog closes.
    m_app.m_uiHooks.MessageBoxCaptioned(
        "Any changes to the Mode or Split will not take effect until you restart the app.", "Restart Needed");
    accept();
}
