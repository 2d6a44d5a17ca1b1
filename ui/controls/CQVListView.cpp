/*
 * Fills the view with its list, without margins, and answers selection queries from the list,
 * ignoring mere focus.
 */
#include "ui/controls/CQVListView.h"

#include <QVBoxLayout>

CQVListView::CQVListView(QWidget* pParent) : QWidget(pParent), m_list(this)
{
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(&m_list);
}

int CQVListView::GetFirstSelectedItem() const
{
    return m_list.GetSelectedItem(false);
}
