/*
 * Lets the user pick one entry of a rotation list, or "UNASSIGNED", and can move the list's marker
 * to go with the pick. exec() fills the table through OnInitDialog, which reads the list under a
 * shared open and lets go of it before the user chooses. OnOK then has MoveMarker open the list
 * again, held for the rewrite, and build the new text from what it reads there. m_entries and the
 * table rows run in step, and row 0 is not an entry, so a row number is one more than the entry's
 * place in the file.
 */
#include "automation/ui/CSelectFileInRotationDlg.h"

#include "audio/CAudioFileHeader.h"
#include "automation/AutomationServices.h"
#include "automation/playlist/CPlayRotationEngine.h"
#include "core/settings/CIniCache.h"
#include "core/DateText.h"
#include "core/RotationList.h"
#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogButtonRow.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <chrono>
#include <thread>

namespace
{
constexpr int kOpenTries = 3;
constexpr const char* kOpenError = "Error. Can't open rotation file.";

// Opens the list for reading (others may read and write it) or holds it for the rewrite like an
// advancing deck does, three tries waitMs apart.
bool OpenList(CRotationListFile& list, const std::string& path, bool bForRewrite, int waitMs)
{
    for (int n = 0; n < kOpenTries; ++n)
    {
        // The wait comes before the second and third tries only. With waitMs at 50, a list that
        // stays refused costs about 100 ms, during which the calling thread sleeps.
        if (n)
            std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
        if (bForRewrite ? list.OpenOnce(path, true) : list.OpenSharedRead(path))
            return true;
    }
    return false;
}
} // namespace

CSelectFileInRotationDlg::CSelectFileInRotationDlg(const AUTOMATION_SERVICES& services, QWidget* pParent)
    : QDialog(pParent), m_services(services)
{
    setWindowTitle("Select File in Rotation");
    auto* pLayout = new QVBoxLayout(this);
    m_pList = new QTableWidget(0, 2, this);
    SetControlId(m_pList, IDC_LIST);
    m_pList->setHorizontalHeaderLabels({"Name", "Length"});
    m_pList->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pList->verticalHeader()->hide();
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pList->setShowGrid(true);
    pLayout->addWidget(m_pList);
    AddOkCancelHelpRow(this, pLayout, IDC_HELP, [this] { OnOK(); }, [this] {
        if (ShowHelpTopic)
            ShowHelpTopic(kHelpTopic);
    });
}

int CSelectFileInRotationDlg::exec()
{
    OnInitDialog();
    return QDialog::exec();
}

void CSelectFileInRotationDlg::Error()
{
    m_services.Message(kOpenError, "Error");
}

void CSelectFileInRotationDlg::OnInitDialog()
{
    // Taken once, so each row is looked up for the same moment.
    const CTime now = m_services.GetNow();
    m_entries.assign(1, kUnassigned);
    m_nSelectedRow = 0;
    m_pList->setRowCount(0);

    CRotationListFile list;
    std::string bytes;
    m_bListRead = OpenList(list, m_strRotationPath, false, m_nRetryWaitMs) && list.ReadAll(bytes);
    // Closed here and not at the end of the function, so the list is not held while the engine
    // looks up the lengths.
    list.Close();
    if (!m_bListRead)
    {
        Error();
        return;
    }
    for (const std::string& line : SplitRotationLines(bytes))
    {
        std::string name;
        if (!GetRotationEntry(line, name))
            continue;
        m_entries.push_back(name);
        // When a name occurs more than once the last one wins; a name that is not in the list
        // leaves row 0 selected.
        if (name == m_strSelectedName)
            m_nSelectedRow = static_cast<int>(m_entries.size()) - 1;
    }

    CIniCache* pSettings = m_services.pSettings;
    const int nNameWidth = pSettings ? pSettings->GetInt(kSection, "Width_1", 250, true) : 250;
    const int nLengthWidth = pSettings ? pSettings->GetInt(kSection, "Width_2", 80, true) : 80;
    m_pList->setColumnWidth(0, nNameWidth);
    m_pList->setColumnWidth(1, nLengthWidth);

    CPlayRotationEngine* pEngine = m_services.pRotationEngine;
    const bool bObeyDates = m_services.pObeyStartAndStopDates && *m_services.pObeyStartAndStopDates;
    m_pList->setRowCount(static_cast<int>(m_entries.size()));
    for (size_t row = 0; row < m_entries.size(); ++row)
    {
        // Stays at zero when there is no engine, no file is found or no header comes back. A
        // length that is found is cut to whole seconds: 61999 / 1000 * 1000 gives 61000 ms.
        std::string length = "00:00:00";
        CPlayRotationEngine::HeaderPtr header;
        std::string path;
        if (pEngine &&
            pEngine->GetNextFile(pEngine->m_settings.strDefaultPlayPath, m_entries[row], !bObeyDates, &now, false,
                                 true, false, nullptr, &path, &header, nullptr, nullptr, nullptr, nullptr,
                                 CPlayRotationEngine::kDefaultDepth, nullptr) &&
            header)
            length = FormatDuration(header->LengthInMS / 1000 * 1000, false, 0, false, 0);
        m_pList->setItem(static_cast<int>(row), 0, new QTableWidgetItem(QString::fromStdString(m_entries[row])));
        m_pList->setItem(static_cast<int>(row), 1, new QTableWidgetItem(QString::fromStdString(length)));
    }
    m_pList->selectRow(m_nSelectedRow);
    m_pList->setCurrentCell(m_nSelectedRow, 0);
    m_pList->setFocus();
}

bool CSelectFileInRotationDlg::MoveMarker(int nTarget)
{
    // The list is held with no sharing for the whole rewrite, as an advancing deck holds it, so
    // neither loses the other's marker move.
    CRotationListFile list;
    std::string bytes;
    if (!OpenList(list, m_strRotationPath, true, m_nRetryWaitMs) || !list.ReadAll(bytes))
    {
        Error();
        return false;
    }
    std::string text;
    bool bWritten = false;
    int nEntry = 0;
    for (const std::string& line : SplitRotationLines(bytes))
    {
        // Drops the old marker wherever it stood, so the new text has no marker but the one
        // written below.
        if (line == kPlayNextMarker)
            continue;
        std::string name;
        if (GetRotationEntry(line, name))
        {
            if (nEntry == nTarget && !bWritten)
            {
                text += std::string(kPlayNextMarker) + "\r\n";
                bWritten = true;
            }
            ++nEntry;
        }
        // Lines that are not entries are kept in place but do not count towards nTarget.
        text += line + "\r\n";
    }

    // The held list is replaced under its mapped name, through a finished copy renamed over it
    // (never after removing it), so a failure leaves the old list whole and no copy behind.
    if (!list.Replace(text))
    {
        m_services.Message("Error. Can't write rotation file.", "Error");
        return false;
    }
    return true;
}

void CSelectFileInRotationDlg::OnOK()
{
    const int nRow = m_pList->currentRow();
    // Nothing listed (the list could not be read): the assignment and the list stay as they are.
    if (!m_bListRead || nRow < 0 || nRow >= static_cast<int>(m_entries.size()))
    {
        reject();
        return;
    }
    m_nSelectedRow = nRow;
    if (m_bMoveMarker && nRow != 0)
    {
        // Rows count entries from 1 and nTarget counts them from 0, so passing the row itself
        // names the entry after the picked one. With A, B and C, picking B (row 2) puts the marker
        // before C (entry 2); picking C (row 3, the last) wraps round to 0, before A.
        const int nLast = static_cast<int>(m_entries.size()) - 1;
        if (!MoveMarker(nRow == nLast ? 0 : nRow))
            return;
    }
    // Set only once the marker move has succeeded, so a failed rewrite leaves the assignment alone
    // and the dialog open for another try.
    m_strSelectedName = m_entries[static_cast<size_t>(nRow)];
    accept();
}
