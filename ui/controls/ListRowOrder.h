#pragma once

#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

// Puts the top-level rows of the list into the given order (the same rows, reordered). Each row
// keeps its item data, its selection and its focus; the list reports no selection change.
void ReorderTopLevelItems(QTreeWidget& list, const std::vector<QTreeWidgetItem*>& order);
