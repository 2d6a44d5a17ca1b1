#pragma once

#include <array>
#include <string>
#include <vector>

// The window of a deck as its engine sees it: the list's rows, its selection and title, and
// whether user input waits. A deck without a window (tests, a console) gives none.
class IDeckDisplay
{
public:
    virtual ~IDeckDisplay() = default;

    virtual void RedrawRows(int nFirst, int nLast) = 0;
    virtual void RedrawAll() = 0;
    virtual void SelectLine(int nLine) = 0;
    virtual void DeselectAll() = 0;
    virtual void ShowLine(int nLine) = 0;
    // Scrolls the list just enough that the row is in view.
    virtual void EnsureVisible(int /*nRow*/) {}
    // The first selected row; -1 when none is.
    virtual int GetFirstSelectedRow() const = 0;
    // Every selected row in ascending order.
    virtual std::vector<int> GetSelectedRows() const
    {
        const int nRow = GetFirstSelectedRow();
        return nRow < 0 ? std::vector<int>() : std::vector<int>{nRow};
    }
    // A key, mouse or paint event is waiting for the window: it goes before a timer tick.
    virtual bool IsInputPending() = 0;
    virtual void UpdateTitle() = 0;
    // The frame refreshes its toolbar and menu states.
    virtual void UpdateControls() = 0;
    // The same from a timer: a display may leave the states alone while nothing they follow
    // has changed.
    virtual void RefreshControls() { UpdateControls(); }
    // The list's column widths are copied to the settings when the user changed them.
    virtual void SyncColumnWidths() = 0;
    // The widths of the shown columns, by display position.
    virtual void SetColumnWidths(const std::array<int, 16>& /*widthsByPosition*/) {}
    // The frame's title.
    virtual void SetTitle(const std::string& /*title*/) {}
};
