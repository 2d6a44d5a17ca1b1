/*
 * Builds five pages of a customer profile sheet and ties their controls to columns of rows passed
 * in by pointer. Each constructor gives the base page a control number, a label and a small
 * function that returns a reference to one column, and values pass between control and row through
 * that reference. The pages keep raw pointers and never delete the rows, so the rows must outlive
 * them. The budget page also works out two totals from its row on each redisplay and after a
 * number is stored. The business info page spreads its fields over three different rows.
 */
#include "sales/profile/CSalesProfileBusinessPages.h"

#include "ui/controls/CLimitedTextEdit.h"
#include "ui/controls/ControlId.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

// The function captures the page and looks the column up through m_pRow at each call, so it
// follows whatever the row holds at that moment. The return type is an exact reference: a column
// that is not a std::string fails to compile here instead of being converted.
#define ROW_TEXT(column) [this]() -> std::string& { return m_pRow->column; }
// Serves flags as well as numbers, since both are kept in int32_t columns.
#define ROW_NUMBER(column) [this]() -> int32_t& { return m_pRow->column; }

namespace
{

// Takes a control placed in the page's grid into another grid (a group laid out on its own).
void MoveInto(QGridLayout* pFrom, QWidget* pControl, QGridLayout* pTo, int nRow, int nColumn)
{
    // removeWidget drops only the layout's entry; the control, its id and its binding stay alive.
    // addWidget then makes it a child of the widget that pTo lays out, so a control moved into a
    // group box is also shown, hidden and disabled with that box.
    pFrom->removeWidget(pControl);
    pTo->addWidget(pControl, nRow, nColumn);
}

} // namespace

// The flags and notes come first, then five pairs of a percent and a description. Only the first
// pair carries captions; the other four pass empty ones. Nothing here checks that the five
// percents add up to 100.
CSalesProfilePropPage2::CSalesProfilePropPage2(CustomerProfileRecord* pRow, QWidget* pParent)
    : CSalesProfilePage(IDD, "Customer Demographics and Profit Areas", pParent), m_pRow(pRow)
{
    AddWide(new QLabel("Customer Demographics", this));
    AddFlag(2087, "Teens", ROW_NUMBER(DemographicsTeen));
    AddFlag(1395, "18 - 24", ROW_NUMBER(Demographics18To24));
    AddFlag(2088, "25 - 34", ROW_NUMBER(Demographics25To35));
    AddFlag(2089, "35 - 44", ROW_NUMBER(Demographics35To44));
    AddFlag(2090, "45 - 54", ROW_NUMBER(Demographics45To54));
    AddFlag(1391, "55 +", ROW_NUMBER(Demographics55Plus));
    AddFlag(1392, "Men", ROW_NUMBER(DemographicsMen));
    AddFlag(1393, "Women", ROW_NUMBER(DemographicsWomen));
    AddFlag(1394, "Couples", ROW_NUMBER(DemographicsCouples));
    AddNotes(2091, "Business Concentration", 254, false, ROW_TEXT(BusinessConcentrationNotes));
    AddWide(new QLabel("Profit Areas", this));
    QLineEdit* pPercent = AddNumber(2092, "Percent", 3, ROW_NUMBER(ProfitAreaPercent1));
    {
        // The first percent carries its "%" sign.
        int nRow = 0, nColumn = 0, nRows = 0, nColumns = 0;
        // The place has to be read while the edit is still in the grid: after removeWidget,
        // indexOf would give -1 and the position would be lost. The two spans are fetched only
        // because the call requires them.
        m_pGrid->getItemPosition(m_pGrid->indexOf(pPercent), &nRow, &nColumn, &nRows, &nColumns);
        auto* pCell = new QWidget(this);
        auto* pCellLayout = new QHBoxLayout(pCell);
        // Without the layout's default margins the wrapped edit keeps in line with the other
        // percents, which sit in the grid with no cell around them.
        pCellLayout->setContentsMargins(0, 0, 0, 0);
        m_pGrid->removeWidget(pPercent);
        pCellLayout->addWidget(pPercent);
        pCellLayout->addWidget(new QLabel("%", pCell));
        m_pGrid->addWidget(pCell, nRow, nColumn);
    }
    AddText(2094, "Description", 50, false, ROW_TEXT(ProfitAreaNotes1));
    AddNumber(1326, "", 3, ROW_NUMBER(ProfitAreaPercent2));
    AddText(1327, "", 50, false, ROW_TEXT(ProfitAreaNotes2));
    AddNumber(2093, "", 3, ROW_NUMBER(ProfitAreaPercent3));
    AddText(2095, "", 50, false, ROW_TEXT(ProfitAreaNotes3));
    AddNumber(1330, "", 3, ROW_NUMBER(ProfitAreaPercent4));
    AddText(1331, "", 50, false, ROW_TEXT(ProfitAreaNotes4));
    AddNumber(1332, "", 3, ROW_NUMBER(ProfitAreaPercent5));
    AddText(1333, "", 50, false, ROW_TEXT(ProfitAreaNotes5));
    AddPrintButton();
}

void CSalesProfilePropPage2::keyPressEvent(QKeyEvent* pEvent)
{
    // Qt reports the main Enter key as Key_Return and the one on the number pad as Key_Enter, so
    // both have to be tested.
    if (pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter)
    {
        // An accepted key event stops here. An ignored one would climb to the parent widgets,
        // where a dialog takes Enter as a press of its default button.
        pEvent->accept();
        return;
    }
    CSalesProfilePage::keyPressEvent(pEvent);
}

// The "&" in each caption marks its Alt key. The flags use up the letters a to z in order, which
// is why "Other" takes the digit 1; a new reason needs another unused digit, as Qt treats a key
// shared by two controls as ambiguous.
CSalesProfilePropPage3::CSalesProfilePropPage3(CustomerProfileRecord* pRow, QWidget* pParent)
    : CSalesProfilePage(IDD, "Needs Assesment", pParent), m_pRow(pRow)
{
    AddWide(new QLabel("Needs - Check off the top reasons why this customer should advertise", this));
    AddFlag(2078, "Advertise Location (alt-&a)", ROW_NUMBER(NeedsAdvertiseLocation));
    AddFlag(1398, "Better Return on Investiment (alt-&b)", ROW_NUMBER(NeedsBetterROI));
    AddFlag(1407, "Build Internal Morale (alt-&c)", ROW_NUMBER(NeedsInternalMorale));
    AddFlag(2079, "Build the Brand (alt-&d)", ROW_NUMBER(NeedsBuildBrand));
    AddFlag(2080, "Build Store Traffic (alt-&e)", ROW_NUMBER(NeedsBuildStoreTraffic));
    AddFlag(1406, "Compliment External Marketing (alt-&f)", ROW_NUMBER(NeedsComplimentExternalMarketing));
    AddFlag(1400, "Counter Attack Competitives (alt-&g)", ROW_NUMBER(NeedsCounterAttackCompetitors));
    AddFlag(2081, "Educate Consumers (alt-&h)", ROW_NUMBER(NeedsEducateConsumers));
    AddFlag(1409, "Email Marketing (alt-&i)", ROW_NUMBER(NeedsEmailMarketing));
    AddFlag(2082, "Expand Demographics (alt-&j)", ROW_NUMBER(NeedsExpandDemographics));
    AddFlag(1411, "Expand Technographics (alt-&k)", ROW_NUMBER(NeedsExpandTechnographics));
    AddFlag(2083, "Generate New Customers (alt-&l)", ROW_NUMBER(NeedsGenerateCustomers));
    AddFlag(1404, "Increase Name Awareness (alt-&m)", ROW_NUMBER(NeedsIncreaseNameAwareness));
    AddFlag(2084, "Internal Promotions (alt-&n)", ROW_NUMBER(NeedsInternalPromotions));
    AddFlag(1403, "Move Old Inventory (alt-&o)", ROW_NUMBER(NeedsMoveOldInventory));
    AddFlag(1397, "Niche Marketing (alt-&p)", ROW_NUMBER(NeedsNicheMarketing));
    AddFlag(1399, "Promote e-commerce (alt-&q)", ROW_NUMBER(NeedsPromoteECommerce));
    AddFlag(1402, "Promote New Merchandise (alt-&r)", ROW_NUMBER(NeedsPromoteNewMerchandise));
    AddFlag(1405, "Promote New Store Openings (alt-&s)", ROW_NUMBER(NeedsPromoteStoreOpening));
    AddFlag(1401, "Promote Web Site (alt-&t)", ROW_NUMBER(NeedsPromoteWebSite));
    AddFlag(1412, "Recruitment/Personnel (alt-&u)", ROW_NUMBER(NeedsRecruitment));
    AddFlag(1410, "Reinforce Market Position (alt-&v)", ROW_NUMBER(NeedsReinforceMarketPosition));
    AddFlag(1413, "Retail Merchandising (alt-&w)", ROW_NUMBER(NeedsRetailMerchandising));
    AddFlag(1396, "Support Sales Objectives (alt-&x)", ROW_NUMBER(NeedsSupportSalesObjectives));
    AddFlag(2085, "Use Available Co-Op Dollars (alt-&y)", ROW_NUMBER(NeedsUseAvailableCoOpDollars));
    AddFlag(2086, "Web Site (alt-&z)", ROW_NUMBER(NeedsWebSite));
    AddFlag(1408, "Other (alt-&1)", ROW_NUMBER(NeedsOther));
    AddNotes(2149, "Notes:", 0, false, ROW_TEXT(NeedsNotes));
    AddPrintButton();
}

// Budget edits are made by AddNumber, which binds them and puts them in the page's own grid;
// MoveInto then carries them into the group's grid. Column 0 of that grid holds the row captions,
// columns 1 to 6 the media and column 7 the totals.
CSalesProfilePropPage4::CSalesProfilePropPage4(CustomerProfileRecord* pRow, QWidget* pParent)
    : CSalesProfilePage(IDD, "Budget/ROI Planning", pParent), m_pRow(pRow)
{
    // Media across, the monthly and the annual budgets in two rows below them.
    auto* pBudget = new QGroupBox("Budget Planning", this);
    AddWide(pBudget);
    auto* pBudgetGrid = new QGridLayout(pBudget);
    pBudgetGrid->addWidget(new QLabel("Monthly Budget", pBudget), 1, 0);
    pBudgetGrid->addWidget(new QLabel("Annual Budget", pBudget), 2, 0);
    struct Medium
    {
        const char* label;
        int nMonthly;
        int32_t CustomerProfileRecord::*monthly;
        int nAnnual;
        int32_t CustomerProfileRecord::*annual;
    };
    using R = CustomerProfileRecord;
    // Each line pairs the ids of the two edits with the columns they show. UpdateTotals names the
    // same twelve columns by hand, so a medium added here must be added there too, or its budget
    // is left out of the totals.
    const Medium media[] = {
        {"Direct Mailing", 2106, &R::BudgetMonthlyDirectMail, 2107, &R::BudgetYearlyDirectMail},
        {"Internet", 2109, &R::BudgetMonthlyInternet, 2110, &R::BudgetYearlyInternet},
        {"Outdoor", 2112, &R::BudgetMonthlyOutdoor, 2113, &R::BudgetYearlyOutdoor},
        {"Print Media", 2115, &R::BudgetMonthlyPrint, 2116, &R::BudgetYearlyPrint},
        {"Radio", 2118, &R::BudgetMonthlyRadio, 2119, &R::BudgetYearlyRadio},
        {"Television", 2121, &R::BudgetMonthlyTV, 2122, &R::BudgetYearlyTV},
    };
    // The pattern admits digits or an empty text, so a minus sign cannot be typed. One validator
    // serves all twelve budget edits; the page is its parent and deletes it.
    const auto digitsOnly = new QRegularExpressionValidator(QRegularExpression("[0-9]*"), this);
    int nColumn = 1;
    for (const Medium& medium : media)
    {
        // The member pointers are copied because the functions below outlive this constructor,
        // while medium refers to an array that is gone when it ends.
        const auto monthly = medium.monthly;
        const auto annual = medium.annual;
        pBudgetGrid->addWidget(new QLabel(medium.label, pBudget), 0, nColumn);
        QLineEdit* pMonthly =
            AddNumber(medium.nMonthly, "", 0, [this, monthly]() -> int32_t& { return m_pRow->*monthly; });
        pMonthly->setValidator(digitsOnly);
        MoveInto(m_pGrid, pMonthly, pBudgetGrid, 1, nColumn);
        QLineEdit* pAnnual = AddNumber(medium.nAnnual, "", 0, [this, annual]() -> int32_t& { return m_pRow->*annual; });
        pAnnual->setValidator(digitsOnly);
        MoveInto(m_pGrid, pAnnual, pBudgetGrid, 2, nColumn);
        ++nColumn;
    }
    pBudgetGrid->addWidget(new QLabel("Total", pBudget), 0, nColumn);
    // The totals have no column behind them and get their text from UpdateTotals alone. That
    // method uses both pointers without a null test, so it must not run before they are set here.
    m_pMonthlyTotal = AddUnbound(IDC_MONTHLY_TOTAL, "");
    m_pAnnualTotal = AddUnbound(IDC_ANNUAL_TOTAL, "");
    MoveInto(m_pGrid, m_pMonthlyTotal, pBudgetGrid, 1, nColumn);
    MoveInto(m_pGrid, m_pAnnualTotal, pBudgetGrid, 2, nColumn);
    m_pMonthlyTotal->setReadOnly(true);
    m_pAnnualTotal->setReadOnly(true);
    NextRow();
    AddNotes(2127, "Notes", 255, true, ROW_TEXT(BudgetPlanningNotes));

    // The worksheet is shown as the form has it, but takes and keeps nothing.
    auto* pWorksheet = new QGroupBox("Return on Investment Worksheet", this);
    // Disabling the box also disables its children, including the edits created later with it as
    // their parent.
    pWorksheet->setEnabled(false);
    AddWide(pWorksheet);
    auto* pGrid = new QGridLayout(pWorksheet);
    const int worksheet[] = {1398, 1403, 1391, 1399, 1397, 1402, 1396, 1401, 1392, 1400};
    // Ten edits fill two rows of five: n = 7 gives row 1, column 2, the edit with id 1401.
    // AddControl gets no column function, so these edits are tied to no row.
    for (int n = 0; n < 10; ++n)
    {
        auto* pEdit = new QLineEdit(pWorksheet);
        AddControl(pEdit, worksheet[n]);
        pGrid->addWidget(pEdit, n / 5, n % 5);
    }
    AddPrintButton();
}

// The base page knows nothing of how the totals are made up, so they are refreshed here; otherwise
// they would stay blank until a number is stored.
void CSalesProfilePropPage4::Redisplay()
{
    CSalesProfilePage::Redisplay();
    UpdateTotals();
}

// Counts on the row already holding the new value, because UpdateTotals reads the row and not the
// edits. Storing the notes cannot change a sum, so other kinds are passed over.
void CSalesProfilePropPage4::AfterStore(const Binding& binding)
{
    if (binding.kind == Binding::kNumber)
        UpdateTotals();
}

void CSalesProfilePropPage4::UpdateTotals()
{
    const CustomerProfileRecord& r = *m_pRow;
    // In 64 bits: each budget may hold any 32-bit number.
    const int64_t monthly = int64_t{r.BudgetMonthlyDirectMail} + r.BudgetMonthlyInternet + r.BudgetMonthlyOutdoor +
                            r.BudgetMonthlyPrint + r.BudgetMonthlyRadio + r.BudgetMonthlyTV;
    // Widening the first operand is enough, since the additions run from left to right and each
    // one then has a 64-bit left side. Six budgets of 500,000,000 give 3,000,000,000, which is
    // more than the 2,147,483,647 an int32_t can hold; converting the finished sum would come too
    // late.
    const int64_t annual = int64_t{r.BudgetYearlyDirectMail} + r.BudgetYearlyInternet + r.BudgetYearlyOutdoor +
                           r.BudgetYearlyPrint + r.BudgetYearlyRadio + r.BudgetYearlyTV;
    m_pMonthlyTotal->setText(QString::number(monthly));
    m_pAnnualTotal->setText(QString::number(annual));
}

CSalesProfilePropPage5::CSalesProfilePropPage5(CustomerProfileRecord* pRow, QWidget* pParent)
    : CSalesProfilePage(IDD, "Misc", pParent), m_pRow(pRow)
{
    using R = CustomerProfileRecord;
    // One table line makes one field. Ids need to differ only within a page: 1395 is "Competitors"
    // here and the "18 - 24" flag on the demographics page, so a control must be looked up on its
    // own page.
    const std::tuple<int, const char*, std::string R::*> fields[] = {
        {2096, "&Busiest Time", &R::DetailsBusiestTime},
        {2097, "&Slowest Time", &R::DetailsSlowestTime},
        {2098, "&Objective", &R::DetailsObjectives},
        {1393, "&Previous Adv", &R::DetailsPreviousAdvertisement},
        {1404, "&Attitude", &R::DetailsAttitude},
        {1394, "Current Tra&ffic", &R::DetailsCurrentTraffic},
        {1405, "&Est. Growth", &R::DetailsEstimatedGrowth},
        {1395, "C&ompetitors", &R::DetailsCompetitors},
        {2099, "Ad&vantages", &R::DetailsAdvantageOverCompetitor},
        {2100, "P&ublic Perception", &R::DetailsPublicPerception},
        {2101, "&Who isn't buying", &R::DetailsWhoIsNotBuying},
        {2102, "&Image", &R::DetailsImage},
        {1407, "&Track Results", &R::DetailsTrackResults},
        {2103, "% of &Repeat Business", &R::DetailsPercentRepeatBusiness},
        {2104, "&New Product Service", &R::DetailsNewProductsServices},
        {1408, "Sa&les", &R::DetailsSales},
        {2105, "E&xpected Results", &R::DetailsExpectedResults},
        {1409, "Other &Locations", &R::DetailsOtherLocations},
        {1410, "&Co-op $", &R::DetailsCoOpDollars},
        {1406, "&Misc", &R::DetailsMisc},
    };
    for (const auto& [nId, label, column] : fields)
    {
        // C++17 does not let a lambda capture a structured binding, so the member pointer is first
        // copied into an ordinary local. The copy is captured by value and stays valid after the
        // loop.
        const auto field = column;
        AddText(nId, label, 50, false, [this, field]() -> std::string& { return m_pRow->*field; });
    }
    AddPrintButton();
}

// The industry code, its name and the sales volume belong to the profile row; parent company,
// credit and number of employees to the contact row; the notes to the agency row. Saving this page
// can therefore change three records, and all three pointers must be valid.
CSalesProfileBusinessInfoPropPage::CSalesProfileBusinessInfoPropPage(CustomerProfileRecord* pRow,
                                                                     ContactDataRecord* pContact,
                                                                     AdAgencyInfoRecord* pAgency, QWidget* pParent)
    : CSalesProfilePage(IDD, "Business Info", pParent), m_pRow(pRow), m_pContact(pContact), m_pAgency(pAgency)
{
    // Typed text waits in the edits until the page stores it, which SaveToRows does by way of
    // OnKillActive. Code that reads the rows while this page is open must save it first, or it
    // sees the old values.
    m_bStoreOnFocusLoss = false;
    AddText(2535, "&SIC Code:", 15, true, ROW_TEXT(SICCode));
    AddText(2536, "SIC &Name:", 50, true, ROW_TEXT(SICName));
    // The account's copy has a column for the parent company; the profile has none.
    AddText(2534, "&Parent Company:", 50, true, [this]() -> std::string& { return m_pContact->ParentCo; });
    AddText(2533, "&Credit Rating Code:", 50, true, [this]() -> std::string& { return m_pContact->Credit; });
    AddText(2532, "Number Of &Employees", 50, true, [this]() -> std::string& { return m_pContact->NumEmps; });
    AddText(2531, "Sales &Volume:", 50, true, ROW_TEXT(SalesVolume));
    AddNotes(2530, "&Notes:", 255, true, [this]() -> std::string& { return m_pAgency->Notes; });
    // Its "Print" button has no command.
    AddPrintButton();
}
