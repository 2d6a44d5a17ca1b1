#pragma once

#include "core/FolderList.h"

#include <QListWidget>

// Lets FillFolderList fill a list widget of a dialog.
class CListWidgetFolderSink : public IFolderListSink
{
public:
    explicit CListWidgetFolderSink(QListWidget* pList) : m_pList(pList) {}

    void ResetContent() override { m_pList->clear(); }
    void AddString(const std::string& text) override { m_pList->addItem(QString::fromStdString(text)); }

private:
    QListWidget* m_pList;
};
