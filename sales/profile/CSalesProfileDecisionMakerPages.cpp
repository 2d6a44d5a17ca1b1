/*
 * Builds the profile pages that deal with a customer's three decision makers, one of whom is shown
 * at a time. The chosen number lives in an int passed in by pointer, so pages given the same int
 * show the same person. Controls for personal data work out their column from that number at each
 * access; switching person therefore means storing what was typed, changing the number and
 * redisplaying, in that order. The agency page shows the same three buttons but binds its fields
 * to a separate agency row.
 */
#include "sales/profile/CSalesProfileDecisionMakerPages.h"

#include "sales/browser/SalesDialogRun.h"
#include "sales/profile/ProfileColumns.h"
#include "ui/controls/CLimitedTextEdit.h"
#include "ui/controls/CPhoneEdit.h"
#include "ui/controls/ControlId.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <fmt/printf.h>

// Current() is called inside the function, at each access, and not when the page is built. The
// same edit thus reads and writes the second person's column while the number is 2 and the third's
// once it is 3, with no need to bind it again.
#define DM_TEXT(stem) \
    [this]() -> std::string& { return DecisionMakerField(*m_pRow, SALES_DM_COLUMNS(stem), Current()); }
#define DM_FLAG(stem) [this]() -> int32_t& { return DecisionMakerField(*m_pRow, SALES_DM_COLUMNS(stem), Current()); }
#define DM_DATE(stem) \
    [this]() -> COleDateTime& { return DecisionMakerField(*m_pRow, SALES_DM_COLUMNS(stem), Current()); }

// bRadioButtons decides only how the three buttons look; bButtonsChoose decides whether a click on
// one switches the person. pnDecisionMaker is kept and read later without a null test, so it must
// stay valid as long as the page.
CSalesProfileDecisionMakerPage::CSalesProfileDecisionMakerPage(int nDialogId, const char* caption,
                                                               CustomerProfileRecord* pRow, int* pnDecisionMaker,
                                                               bool bRadioButtons, bool bButtonsChoose,
                                                               QWidget* pParent)
    : CSalesProfilePage(nDialogId, caption, pParent), m_pRow(pRow), m_pnDecisionMaker(pnDecisionMaker),
      m_bButtonsChoose(bButtonsChoose)
{
    auto* pRowLayout = new QHBoxLayout;
    const int ids[] = {IDC_DECISION_MAKER_1, IDC_DECISION_MAKER_2, IDC_DECISION_MAKER_3};
    for (int n = 0; n < 3; ++n)
    {
        QAbstractButton* pButton = nullptr;
        if (bRadioButtons)
        {
            pButton = new QRadioButton(this);
        }
        else
        {
            auto* pPush = new QPushButton(this);
            // A push button in a dialog is an auto-default button unless told otherwise, and Enter
            // could then press it and switch the person.
            pPush->setAutoDefault(false);
            pButton = pPush;
        }
        // Push buttons need this to stay down and mark the person shown; radio buttons are
        // checkable already.
        pButton->setCheckable(true);
        // The page sets and clears the three itself.
        pButton->setAutoExclusive(false);
        SetControlId(pButton, ids[n]);
        pRowLayout->addWidget(pButton);
        m_buttons[static_cast<size_t>(n)] = pButton;
        // The signal is clicked, which setChecked does not emit, so the loops that set the marks
        // cannot start another switch. Numbers count from 1 and the array from 0, hence n + 1.
        if (m_bButtonsChoose)
            connect(pButton, &QAbstractButton::clicked, this, [this, n] { ChooseDecisionMaker(n + 1); });
    }
    // Index 0 puts the buttons ahead of whatever the base page has already placed in its layout.
    m_pLayout->insertLayout(0, pRowLayout);
}

// Any number outside 1 to 3, such as 0 or 4, is read as 1, so the column functions have a valid
// person to work with even before a choice is made. Redisplay tests the raw number itself and so
// still notices a bad one.
int CSalesProfileDecisionMakerPage::Current() const
{
    const int n = *m_pnDecisionMaker;
    return n >= 1 && n <= 3 ? n : 1;
}

// Takes a number from 1 to 3, where 2 gives the button at index 1, and returns null for anything
// else, so the caller must test the result.
QAbstractButton* CSalesProfileDecisionMakerPage::GetDecisionMakerButton(int nDecisionMaker) const
{
    return nDecisionMaker >= 1 && nDecisionMaker <= 3 ? m_buttons[static_cast<size_t>(nDecisionMaker - 1)] : nullptr;
}

// Reads the names from the row for all three people, whatever the current number is. Number 2 with
// no name gives "&2 Edit: Decision Mkr"; with a name, the name follows directly after "&2 Edit:".
// The "&" makes the digit the button's Alt key.
void CSalesProfileDecisionMakerPage::RelabelDecisionMakerButtons()
{
    for (int n = 1; n <= 3; ++n)
    {
        const std::string& name = DecisionMakerField(*m_pRow, SALES_DM_COLUMNS(DecisionMakerName), n);
        const std::string caption =
            name.empty() ? fmt::sprintf("&%d Edit: Decision Mkr", n) : fmt::sprintf("&%d Edit:", n) + name;
        m_buttons[static_cast<size_t>(n - 1)]->setText(QString::fromStdString(caption));
    }
}

void CSalesProfileDecisionMakerPage::ChooseDecisionMaker(int nDecisionMaker)
{
    // What was typed belongs to the decision maker shown so far; a date that does not read
    // keeps that one shown.
    if (IsCreated() && !StoreAll())
    {
        // The click has already changed the mark of the button pressed, and with auto-exclusion
        // off Qt does not put the others right, so all three are set again from the unchanged
        // number.
        for (int n = 1; n <= 3; ++n)
            m_buttons[static_cast<size_t>(n - 1)]->setChecked(n == *m_pnDecisionMaker);
        return;
    }
    *m_pnDecisionMaker = nDecisionMaker;
    // Must come after the number is changed, as the column functions read it during the redisplay.
    ApplyDecisionMaker();
}

// Works from the number as it stands and stores nothing, so anything typed and not yet stored is
// replaced by the row's values. ChooseDecisionMaker stores first for that reason.
void CSalesProfileDecisionMakerPage::ApplyDecisionMaker()
{
    for (int n = 1; n <= 3; ++n)
        m_buttons[static_cast<size_t>(n - 1)]->setChecked(n == *m_pnDecisionMaker);
    Redisplay();
}

// Another page that holds the same int may have switched the person while this one was hidden, so
// the marks are brought up to date on return.
void CSalesProfileDecisionMakerPage::OnSetActive()
{
    CSalesProfilePage::OnSetActive();
    for (int n = 1; n <= 3; ++n)
        m_buttons[static_cast<size_t>(n - 1)]->setChecked(n == *m_pnDecisionMaker);
}

void CSalesProfileDecisionMakerPage::Redisplay()
{
    // Tested before the base page fills the controls: Current() would turn a bad number into 1 and
    // show the first person as if chosen. On this path the controls and captions are left as they
    // were.
    if (*m_pnDecisionMaker < 1 || *m_pnDecisionMaker > 3)
    {
        ShowSalesMessage(kInvalidCondition);
        return;
    }
    CSalesProfilePage::Redisplay();
    // The names may have been changed on another page since the captions were last made.
    RelabelDecisionMakerButtons();
}

CSalesProfilePropPage1::CSalesProfilePropPage1(CustomerProfileRecord* pRow, int* pnDecisionMaker, QWidget* pParent)
    : CSalesProfileDecisionMakerPage(IDD, "Decision Maker", pRow, pnDecisionMaker, false, true, pParent)
{
    AddText(2052, "Decision Maker Name", 50, true, DM_TEXT(DecisionMakerName));
    AddText(2054, "Nickname", 20, true, DM_TEXT(DecisionMakerNickname));
    AddText(2056, "Title", 20, true, DM_TEXT(DecisionMakerTitle));
    // The phone field brings its own edit control in place of a plain one; the text is still bound
    // like the others.
    AddText(2058, "Direct Phone Number", 20, true, DM_TEXT(DecisionMakerPhone), new CPhoneEdit(this));
    AddText(2055, "Email", 50, true, DM_TEXT(DecisionMakerEmailAddy));
    // The message is for a date that cannot be read. Such a date also makes StoreAll fail, which
    // stops a switch to another person.
    AddDate(2060, "Birthday", "Invalid date in birthday, please re-key", DM_DATE(DecisionMakerBirthDay));
    NextRow();
    AddFlag(2061, "Some High School", DM_FLAG(DecisionMakerSomeHighSchool));
    AddFlag(2062, "High School Grad", DM_FLAG(DecisionMakerHighSchoolGrad));
    AddFlag(2063, "Some College", DM_FLAG(DecisionMakerSomeCollege));
    AddFlag(2064, "College Graduate", DM_FLAG(DecisionMakerCollegeGrad));
    AddFlag(2065, "Grad School", DM_FLAG(DecisionMakerGradSchool));
    NextRow();
    AddText(2066, "High School", 50, true, DM_TEXT(DecisionMakerHighSchoolName));
    // The three "Year" fields are bound as text despite the names of their columns, so entries
    // such as "1985" or "none" are kept as typed and are not checked as dates.
    AddText(2069, "Year", 15, true, DM_TEXT(DecisionMakerHighSchoolGradDate));
    AddText(2067, "College", 50, true, DM_TEXT(DecisionMakerCollegeName));
    AddText(2070, "Year", 15, true, DM_TEXT(DecisionMakerCollegeGradDate));
    AddText(2068, "Grad School", 50, true, DM_TEXT(DecisionMakerGradSchoolName));
    AddText(2071, "Year", 15, true, DM_TEXT(DecisionMakerGradSchoolGradDate));
    AddText(2072, "Clubs", 75, true, DM_TEXT(DecisionMakerSpecialInterestClubs));
    NextRow();
    AddFlag(2073, "Politically Active", DM_FLAG(DecisionMakerPoliticallyActive));
    NextRow();
    AddText(2074, "Party", 20, true, DM_TEXT(DecisionMakerPoliticalParty));
    AddText(2075, "Importance", 20, true, DM_TEXT(DecisionMakerPoliticalImportance));
    AddFlag(2076, "Active in Community", DM_FLAG(DecisionMakerCommunityActive));
    AddNotes(2077, "Explain", 255, true, DM_TEXT(DecisionMakerActiveInCommunity));
    AddPrintButton();
}

// Whatever number the caller left in the int is overwritten with 1. Making the captions first does
// no harm, because they do not depend on the chosen number.
void CSalesProfilePropPage1::OnInitDialog()
{
    RelabelDecisionMakerButtons();
    // The first page of the decision-maker pages starts the sheet on decision maker 1.
    *m_pnDecisionMaker = 1;
}

void CSalesProfilePropPage1::AfterStore(const Binding& binding)
{
    // 2052 is the id given to the name edit in the constructor, and the two must stay equal. A
    // name that has just been stored then appears on its button at once.
    if (binding.nId == 2052)
        RelabelDecisionMakerButtons();
}

// The one page here that shows the three people as radio buttons; choosing works as on the others.
// Its flags and notes all go through the current number, so a switch replaces the whole page's
// contents.
CSalesProfileLifestylePropPage::CSalesProfileLifestylePropPage(CustomerProfileRecord* pRow, int* pnDecisionMaker,
                                                               QWidget* pParent)
    : CSalesProfileDecisionMakerPage(IDD, "Lifestyle", pRow, pnDecisionMaker, true, true, pParent)
{
    AddFlag(2154, "Consume &Alcohol?", DM_FLAG(DecisionMakerDrinker));
    AddFlag(1388, "&Offended when others consume Alcohol?", DM_FLAG(DecisionMakerOffendedByDrinking));
    AddFlag(1389, "&Smoker?", DM_FLAG(DecisionMakerSmoker));
    AddFlag(1390, "Offended when &others smoke?", DM_FLAG(DecisionMakerOffendedBySmoke));
    AddNotes(2155, "Favorite &Restaurant", 255, true, DM_TEXT(DecisionMakerFavoriteResturant));
    AddNotes(2156, "&Hobbies", 255, true, DM_TEXT(DecisionMakerHobbies));
    AddNotes(2157, "&Favorite Sport Teams", 255, true, DM_TEXT(DecisionMakerFavSportTeam));
    AddNotes(2158, "&Proudest Achievement (non-business)", 255, true, DM_TEXT(DecisionMakerProudestPersonalAchievment));
    AddNotes(2159, "Favorite Recreation &Location", 255, true, DM_TEXT(DecisionMakerFavoriteRecLocation));
    AddNotes(2160, "&Goal for next five years", 255, true, DM_TEXT(DecisionMakerPersonal5YearGoal));
    AddPrintButton();
}

CSalesProfileFamilyProppage::CSalesProfileFamilyProppage(CustomerProfileRecord* pRow, int* pnDecisionMaker,
                                                         QWidget* pParent)
    : CSalesProfileDecisionMakerPage(IDD, "Family Info", pRow, pnDecisionMaker, false, true, pParent)
{
    auto* pGroup = new QGroupBox("Marital Status", this);
    auto* pGroupLayout = new QHBoxLayout(pGroup);
    const std::pair<int, const char*> states[] = {
        {IDC_SINGLE, "&Single"}, {IDC_MARRIED, "&Married"}, {IDC_DIVORCED, "&Divorced"}, {IDC_WIDOWED, "&Widower/Widow"}};
    for (int n = 0; n < 4; ++n)
    {
        auto* pRadio = new QRadioButton(states[n].second, pGroup);
        // Qt does not let the checked button of an auto-exclusive group be unchecked by code. With
        // it off, all four can be cleared for a person who has no status.
        pRadio->setAutoExclusive(false);
        // The radio buttons are registered by id without a column function, so loading and storing
        // the status is left to OnMaritalStatus and Redisplay.
        AddControl(pRadio, states[n].first);
        pGroupLayout->addWidget(pRadio);
        m_marital[static_cast<size_t>(n)] = pRadio;
        connect(pRadio, &QRadioButton::clicked, this, [this, n] { OnMaritalStatus(n + 1); });
    }
    AddWide(pGroup);
    AddText(2163, "Spouse's &Name", 0, false, DM_TEXT(DecisionMakerSpouseName));
    AddDate(2164, "Wedding &Anniversary", "Invalid date in anniversary, please re-key",
            DM_DATE(DecisionMakerWeddingAnniversary));
    AddNotes(2165, "&Children Informaton", 50, false, DM_TEXT(DecisionMakerChildrenNotes));
    AddFlag(1387, "D&oes client have custody of children?", DM_FLAG(DecisionMakerCustodyOfChildren));
    AddNotes(2166, "Spouse's &Interests", 50, false, DM_TEXT(DecisionMakerSpouseNotes));
    AddPrintButton();
}

// Takes a status from 1 (single) to 4 (widowed) and returns null for any other value, including
// the 0 of a status not set.
QRadioButton* CSalesProfileFamilyProppage::GetMaritalButton(int nStatus) const
{
    return nStatus >= 1 && nStatus <= 4 ? m_marital[static_cast<size_t>(nStatus - 1)] : nullptr;
}

// Writes the status straight into the current person's column, without waiting for the page to be
// stored. A click on "Divorced" arrives with n = 2 and so stores 3. Setting all four marks also
// restores a button that was already on and that the click has just turned off.
void CSalesProfileFamilyProppage::OnMaritalStatus(int nStatus)
{
    for (int n = 1; n <= 4; ++n)
        m_marital[static_cast<size_t>(n - 1)]->setChecked(n == nStatus);
    DecisionMakerField(*m_pRow, SALES_DM_COLUMNS(DecisionMakerMaritalStatus), Current()) = nStatus;
}

// The base page fills the bound controls but not these four buttons, so they are set here from the
// row.
void CSalesProfileFamilyProppage::Redisplay()
{
    CSalesProfileDecisionMakerPage::Redisplay();
    // A status never chosen shows no button set, not the previous decision maker's.
    const int32_t status = DecisionMakerField(*m_pRow, SALES_DM_COLUMNS(DecisionMakerMaritalStatus), Current());
    for (int n = 1; n <= 4; ++n)
        m_marital[static_cast<size_t>(n - 1)]->setChecked(n == status);
}

// The four notes change with the chosen person like the fields on the other pages; the two
// headings only divide them into groups.
CSalesProfilePropPageProOrgs::CSalesProfilePropPageProOrgs(CustomerProfileRecord* pRow, int* pnDecisionMaker,
                                                           QWidget* pParent)
    : CSalesProfileDecisionMakerPage(IDD, "Prof. Organizations/Goals", pRow, pnDecisionMaker, false, true, pParent)
{
    AddWide(new QLabel("Professional Organizations", this));
    AddNotes(2167, "Professional &Organizations", 254, false, DM_TEXT(DecisionMakerProfOrganizations));
    AddNotes(2168, "&Awards or Titles in Professional Organization", 254, false,
             DM_TEXT(DecisionMakerProfOrganizationsAwards));
    AddWide(new QLabel("Business Objectives", this));
    AddNotes(1390, "&Short Term Business Goal", 254, false, DM_TEXT(DecisionMakerShortTermBusinessGoals));
    AddNotes(1389, "&Long Term Business Goal", 254, false, DM_TEXT(DecisionMakerLongTermBusinessGoals));
    AddPrintButton();
}

// Unlike the DM_ macros this one ignores the chosen number: the agency's data is the same
// whichever decision maker is marked.
#define AGENCY_TEXT(column) [this]() -> std::string& { return m_pAgency->column; }

// Passing false for bButtonsChoose leaves the three buttons without a click handler, so they do
// not switch the person here. The number is still needed, since the base class marks and captions
// the buttons from it and refuses to redisplay when it is out of range.
CSalesProfileAgencyPropPage::CSalesProfileAgencyPropPage(CustomerProfileRecord* pRow, AdAgencyInfoRecord* pAgency,
                                                         int* pnDecisionMaker, QWidget* pParent)
    : CSalesProfileDecisionMakerPage(IDD, "Agency", pRow, pnDecisionMaker, false, false, pParent), m_pAgency(pAgency)
{
    // Losing the focus does not store a field on this page, so the agency row keeps its old values
    // until the page stores all of them.
    m_bStoreOnFocusLoss = false;
    AddText(2529, "Agency &Name:", 50, true, AGENCY_TEXT(AgencyName));
    AddText(2531, "Ass&istant:", 50, true, AGENCY_TEXT(Assistant));
    AddWide(new QLabel("2nd Contact", this));
    AddText(2530, "&Contact:", 50, true, AGENCY_TEXT(ContactName));
    AddText(1330, "&Title:", 50, true, AGENCY_TEXT(ContactTitle));
    AddText(2537, "&Address1:", 50, true, AGENCY_TEXT(StreetAddress1));
    AddText(1332, "&Address2:", 50, true, AGENCY_TEXT(StreetAddress2));
    AddText(1325, "&City:", 50, true, AGENCY_TEXT(City));
    AddText(1327, "&State:", 3, true, AGENCY_TEXT(State));
    AddText(1328, "&Zip:", 11, true, AGENCY_TEXT(Zip));
    AddText(1326, "&Fax:", 25, true, AGENCY_TEXT(Fax));
    // Neither date is tied to a column and both are read-only, so storing the page cannot alter
    // them.
    AddUnbound(IDC_CREATE_DATE, "Create Date:")->setReadOnly(true);
    AddUnbound(IDC_MERGE_DATE, "Merge Date:")->setReadOnly(true);
    // Its "Print" button has no command.
    AddPrintButton();
}
