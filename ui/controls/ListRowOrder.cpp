/*
 * Reorders a tree widget's top-level rows by taking them all out and adding them back, with the
 * list's signals blocked.
 */
#include "ui/controls/ListRowOrder.h"

#include <QSignalBlocker>
#include <QTreeWidget>

void ReorderTopLevelItems(QTreeWidget& list, const std::vector<QTreeWidgetItem*>& order)
{
    const QSignalBlocker blocker(&list);
    QTreeWidgetItem* pCurrent = list.currentItem();
    const QList<QTreeWidgetItem*> selected = list.selectedItems();

    const QList<QTreeWidgetItem*> taken = list.invisibleRootItem()->takeChildren();
    Q_ASSERT(taken.size() == static_cast<qsizetype>(order.size()));
    list.invisibleRootItem()->addChildren(QList<QTreeWidgetItem*>(order.begin(), order.end()));

    // Items taken out lose their selection, so it is set again; NoUpdate then keeps the current
    // item from changing it.
    for (QTreeWidgetItem* pItem : selected)
        pItem->setSelected(true);
    if (pCurrent)
        list.setCurrentItem(pCurrent, 0, QItemSelectionModel::NoUpdate);
}
