#pragma once

#include "ui/controls/CQVListCtrl.h"

#include <vector>

// The list of audio files of the audio player and the video player. Rows whose flag is 0 (the
// file was not found) are painted on red; files dropped on the list are added at its end.
class CWaveListCtrl : public CQVListCtrl
{
    Q_OBJECT

public:
    explicit CWaveListCtrl(QWidget* pParent = nullptr);

    // Records the flag at the index of the current row count, then inserts the item.
    int InsertItem(LVITEM item, unsigned char nFlag);
    // Row text of column 0, the parameter and the state.
    bool GetItemInfo(int nItem, LVITEM& item) const;
    QString GetColumn0Text(int nItem) const { return GetItemText(nItem, 0); }
    QString GetColumn1Text(int nItem) const { return GetItemText(nItem, 1); }
    QString GetColumn2Text(int nItem) const { return GetItemText(nItem, 2); }
    QString GetColumn3Text(int nItem) const { return GetItemText(nItem, 3); }
    // The number at the start of column 4; 0 when there is none.
    int GetItemNumber(int nItem) const;

protected:
    QColor RowBackground(int nItem) const override;
    void dragEnterEvent(QDragEnterEvent* pEvent) override;
    void dragMoveEvent(QDragMoveEvent* pEvent) override;
    void dropEvent(QDropEvent* pEvent) override;

private:
    void OnDropFiles(const QStringList& paths);

    std::vector<int> m_flags;
};

// The number a text starts with, after blanks and an optional sign, held to the int range;
// 0 when it does not start with one.
int LeadingInteger(const QString& strText);
