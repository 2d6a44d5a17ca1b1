#pragma once

#include "ui/controls/CQVListCtrl.h"

#include <QWidget>

// A view that is one report list painted like CQVListCtrl, filling the view.
class CQVListView : public QWidget
{
    Q_OBJECT

public:
    explicit CQVListView(QWidget* pParent = nullptr);

    CQVListCtrl& GetListCtrl() { return m_list; }
    const CQVListCtrl& GetListCtrl() const { return m_list; }
    // The first selected row; -1 when none.
    int GetFirstSelectedItem() const;

private:
    CQVListCtrl m_list;
};
