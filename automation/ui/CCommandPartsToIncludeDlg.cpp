/*
 * Lets the user pick which parts of a playlist line are output and a character limit for some of
 * them, and keeps the choice in a settings section. One table ties each part's check box to its
 * member and key, and building, loading, filling, reading and storing all loop over it. The caller
 * sets m_strSection, then calls DoModal, which loads and fills before it shows the window. OK runs
 * accept, which reads the controls and stores them, and Parts then hands out the flags.
 */
#include "automation/ui/CCommandPartsToIncludeDlg.h"

#include "automation/deck/DeckReports.h"
#include "core/settings/CIniCache.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <array>

namespace
{
// A check box of the dialog: id, caption, its member, its key and default; and, for a part with
// a character limit, the edit's id, member and key (default 99).
struct PART_CONTROL
{
    int nCheckId;
    const char* pszCaption;
    bool CCommandPartsToIncludeDlg::*pInclude;
    const char* pszKey;
    bool bDefault;
    // 0 on a row without a limit. This id, pMaxChars and pszMaxKey must be set together, since the
    // loops test pMaxChars alone and then use the other two.
    int nEditId;
    int CCommandPartsToIncludeDlg::*pMaxChars;
    const char* pszMaxKey;
};

using D = CCommandPartsToIncludeDlg;
// The entries become grid rows in this order, from row 1 down. The size must match the entries:
// one too few leaves a zeroed entry, whose null pInclude Load would write through.
const std::array<PART_CONTROL, 15> kControls{{
    {4168, "Start Time", &D::m_bIncludeStartTime, "Include Start Time", false, 0, nullptr, nullptr},
    {4169, "End Time", &D::m_bIncludeEndTime, "Include End Time", false, 0, nullptr, nullptr},
    {4170, "Command Name", &D::m_bIncludeCommandName, "Include Command Name", true, 0, nullptr, nullptr},
    {4171, "Parameters", &D::m_bIncludeParameters, "Include Parameters", true, 4183, &D::m_nMaxCharsParameters,
     "Max Chars Parameters"},
    {4172, "Description", &D::m_bIncludeDescription, "Include Description", true, 4184, &D::m_nMaxCharsDescription,
     "Max Chars Description"},
    {4173, "Outcue", &D::m_bIncludeOutcue, "Include Outcue", false, 4185, &D::m_nMaxCharsOutcue, "Max Chars Outcue"},
    {4174, "Artist", &D::m_bIncludeArtist, "Include Artist", false, 4186, &D::m_nMaxCharsArtist, "Max Chars Artist"},
    {4175, "Start Date", &D::m_bIncludeStartDate, "Include Start Date", false, 0, nullptr, nullptr},
    {4176, "Stop Date", &D::m_bIncludeStopDate, "Include Stop Date", false, 0, nullptr, nullptr},
    {4177, "Intro Time", &D::m_bIncludeIntroTime, "Include Intro Time", false, 0, nullptr, nullptr},
    {4178, "Intro Type", &D::m_bIncludeIntroType, "Include Intro Type", false, 0, nullptr, nullptr},
    {4179, "Outro Time", &D::m_bIncludeOutroTime, "Include Outro Time", false, 0, nullptr, nullptr},
    {4180, "Outro Type", &D::m_bIncludeOutroType, "Include Outro Type", false, 0, nullptr, nullptr},
    {4181, "Length", &D::m_bIncludeLength, "Include Length", false, 0, nullptr, nullptr},
    {4182, "Status", &D::m_bIncludeStatus, "Include Status", false, 4187, &D::m_nMaxCharsStatus, "Max Chars Status"},
}};
constexpr int kPadFieldsId = 4188;
constexpr int kCommandNameValueId = 4190;
constexpr int kDefaultMaxChars = 99;
} // namespace

CCommandPartsToIncludeDlg::CCommandPartsToIncludeDlg(CIniCache* pSettings, QWidget* pParent)
    : QDialog(pParent), m_pSettings(pSettings)
{
    setWindowTitle(QStringLiteral("Command Parts To Include"));
    auto* pLayout = new QVBoxLayout(this);
    auto* pPad = new QCheckBox(QStringLiteral("Pad fields with spaces to align data."), this);
    pPad->setObjectName(QString::number(kPadFieldsId));
    pLayout->addWidget(pPad);
    auto* pGrid = new QGridLayout;
    pGrid->addWidget(new QLabel(QStringLiteral("Enable:"), this), 0, 0);
    auto* pMaxLabel = new QLabel(QStringLiteral("Max Characters:"), this);
    pMaxLabel->setObjectName(QStringLiteral("4189"));
    pGrid->addWidget(pMaxLabel, 0, 1);
    int nRow = 1;
    for (const PART_CONTROL& control : kControls)
    {
        auto* pCheck = new QCheckBox(QString::fromUtf8(control.pszCaption), this);
        pCheck->setObjectName(QString::number(control.nCheckId));
        pGrid->addWidget(pCheck, nRow, 0);
        // Command Name has an edit but no limit: its text belongs to m_strCommandNameValue, so the
        // table entry keeps edit id 0 and the loops pass over it. FillControls and ReadControls
        // handle edit 4190 by itself.
        const int nEditId = control.nCheckId == 4170 ? kCommandNameValueId : control.nEditId;
        if (nEditId)
        {
            auto* pEdit = new QLineEdit(this);
            pEdit->setObjectName(QString::number(nEditId));
            // This restricts typing only. OK does not ask the validator, so an edit left empty is
            // still accepted.
            pEdit->setValidator(new QIntValidator(0, 999999, pEdit));
            pGrid->addWidget(pEdit, nRow, 1);
        }
        ++nRow;
    }
    pLayout->addLayout(pGrid);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // accept is virtual, so the signal reaches the override below, which reads and stores the
    // controls before the window closes.
    connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    pLayout->addWidget(pButtons);
}

QCheckBox* CCommandPartsToIncludeDlg::Check(int nId) const
{
    // Finds the widget by the decimal id the constructor gave it as object name. The type counts
    // too: 4183 is an edit, so Check(4183) is null. The callers here use the result unchecked, so
    // each id they pass needs its widget built first.
    return findChild<QCheckBox*>(QString::number(nId));
}

QLineEdit* CCommandPartsToIncludeDlg::Edit(int nId) const
{
    return findChild<QLineEdit*>(QString::number(nId));
}

void CCommandPartsToIncludeDlg::Load()
{
    for (const PART_CONTROL& control : kControls)
    {
        // Without a settings object the table's defaults are used, so an earlier choice held in
        // the members is still replaced.
        this->*control.pInclude =
            m_pSettings ? m_pSettings->GetBool(m_strSection, control.pszKey, control.bDefault, true) : control.bDefault;
        if (control.pMaxChars)
            this->*control.pMaxChars = m_pSettings ? m_pSettings->GetInt(m_strSection, control.pszMaxKey,
                                                                          kDefaultMaxChars, true)
                                                   : kDefaultMaxChars;
    }
}

void CCommandPartsToIncludeDlg::Store()
{
    // With no settings object the choice lives only in the members, for as long as this dialog
    // exists.
    if (!m_pSettings)
        return;
    for (const PART_CONTROL& control : kControls)
    {
        m_pSettings->PutBool(m_strSection, control.pszKey, this->*control.pInclude);
        if (control.pMaxChars)
            m_pSettings->PutInt(m_strSection, control.pszMaxKey, this->*control.pMaxChars);
    }
}

void CCommandPartsToIncludeDlg::FillControls()
{
    // The padding flag and the command name text have no table entry, so Load and Store leave them
    // alone. They show what the members hold at opening, and remembering them between dialogs is
    // up to the caller.
    Check(kPadFieldsId)->setChecked(m_bPadFields);
    Edit(kCommandNameValueId)->setText(QString::fromStdString(m_strCommandNameValue));
    for (const PART_CONTROL& control : kControls)
    {
        Check(control.nCheckId)->setChecked(this->*control.pInclude);
        if (control.pMaxChars)
            Edit(control.nEditId)->setText(QString::number(this->*control.pMaxChars));
    }
}

void CCommandPartsToIncludeDlg::ReadControls()
{
    m_bPadFields = Check(kPadFieldsId)->isChecked();
    m_strCommandNameValue = Edit(kCommandNameValueId)->text().toStdString();
    for (const PART_CONTROL& control : kControls)
    {
        this->*control.pInclude = Check(control.nCheckId)->isChecked();
        // toInt gives 0 for an empty edit, so clearing a limit of 99 and pressing OK stores 0, not
        // the default.
        if (control.pMaxChars)
            this->*control.pMaxChars = Edit(control.nEditId)->text().toInt();
    }
}

int CCommandPartsToIncludeDlg::DoModal()
{
    // Load must come first, as FillControls shows whatever the members hold. After Cancel (2) the
    // members keep the loaded values, because the edits are read only in accept.
    Load();
    FillControls();
    return exec() == QDialog::Accepted ? 1 : 2;
}

void CCommandPartsToIncludeDlg::accept()
{
    // Store writes the members, so the controls have to be read into them before it runs.
    ReadControls();
    Store();
    QDialog::accept();
}

LINE_PARTS CCommandPartsToIncludeDlg::Parts() const
{
    // Carries only the include flags. Character limits, padding and the command name text are not
    // copied, so a caller that needs them reads the members.
    LINE_PARTS parts;
    parts.bStartTime = m_bIncludeStartTime;
    parts.bEndTime = m_bIncludeEndTime;
    parts.bCommandName = m_bIncludeCommandName;
    parts.bParameters = m_bIncludeParameters;
    parts.bDescription = m_bIncludeDescription;
    parts.bOutcue = m_bIncludeOutcue;
    parts.bArtist = m_bIncludeArtist;
    parts.bStartDate = m_bIncludeStartDate;
    parts.bStopDate = m_bIncludeStopDate;
    parts.bIntroTime = m_bIncludeIntroTime;
    parts.bIntroType = m_bIncludeIntroType;
    parts.bOutroTime = m_bIncludeOutroTime;
    parts.bOutroType = m_bIncludeOutroType;
    parts.bLength = m_bIncludeLength;
    parts.bStatus = m_bIncludeStatus;
    return parts;
}
