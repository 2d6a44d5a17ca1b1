#pragma once

#include <QDialog>

#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

class CListCtrlStyled;
class CSalesUtility;
class QPushButton;
class SalesConfig;

// "Event Detail": every event of the sales configuration in a grid with its actual sales, read
// afresh from $SALES.CFG when it opens. With "AllowSalesEditEvents" it creates and edits events
// (rewriting the event lines of $SALES.CFG), clears an event's actual total and edits its notes.
class CSalesExEventDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 429;
    enum Control
    {
        IDC_LIST = 1000,
        IDC_NEW = 1761,
        IDC_EDIT = 1767,
        IDC_CLEAR_ACTUAL = 1810,
        IDC_VIEW_NOTES = 1864,
        IDC_EDIT_NOTES = 1905,
        IDC_HELP = 1524,
    };
    enum Column
    {
        colId = 0,
        colName,
        colLongName,
        colQuota,
        colActual,
        colBrand,
        colStartSell,
        colStopSell,
        colStartAir,
        colStopAir,
        colLength,
        colPriceLow,
        colFreqLow,
        colPriceMed,
        colFreqMed,
        colPriceHigh,
        colFreqHigh,
        colHomeTeam,
        colVisitorTeam,
        colTag1,
        colBasedOn = colTag1 + 5,
        kColumnCount,
    };
    static constexpr unsigned kOnAirColor = 0x000080;  // RGB(128,0,0)
    static constexpr unsigned kSellingColor = 0x008000; // RGB(0,128,0)
    static constexpr unsigned kMarkedRowStyle = 17;
    static constexpr const char* kNoEventSelected = "No Event Selected";
    static constexpr const char* kTellOthers = "All other users must either restart Trovella\nOr open the advanced "
                                               "event dialog\nto see any changes you've made";

    CSalesExEventDialog(SalesConfig& config, CSalesUtility& utility, QWidget* pParent = nullptr);
    int DoModal();

    void FillList();
    // A click on a column header: sort by it, or reverse when it was sorted last.
    void OnColumnClick(int nColumn);
    void OnNew();
    void OnEdit();
    void OnClearActual();
    void OnViewNotes();
    void OnEditNotes();

    CListCtrlStyled* GetList() const { return m_pList; }
    QPushButton* GetButton(int nId) const;
    // The notes editor; the program's own unless a test sets one (path, write back).
    std::function<void(const std::string& path, bool bWriteBack)> editNotes;
    // Today, for the row colours; the system's clock unless a test sets it.
    std::function<std::time_t()> now;

private:
    // The event id of the selected row; 0 after saying none is selected.
    int SelectedId();
    // Stores the editor's event into the model and $SALES.CFG; true when the file was written.
    // A new event (idChoice: the editor's id text) takes its id again from the events the file
    // has under its lock, so that an event another workstation made meanwhile is not replaced.
    bool StoreEvent(int nId, const struct SalesEventSlot& event, const std::string& idChoice = {});
    std::string ConfigPath() const;
    std::string NotesPath(int nId) const;
    void SortIds();

    SalesConfig& m_config;
    CSalesUtility& m_utility;
    CListCtrlStyled* m_pList = nullptr;
    std::map<int, QPushButton*> m_buttons;
    std::vector<int> m_ids; // the events of the rows, in row order
    int m_nSortColumn = -1;
    bool m_bSortAscending = true;
};
