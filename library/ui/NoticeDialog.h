#pragma once

#include <QDialog>

#include <initializer_list>

// A modal notice of a few paragraphs with OK and Cancel; the answer is not used by its callers.
class CNoticeDialog : public QDialog
{
    Q_OBJECT

public:
    CNoticeDialog(const char* pszCaption, std::initializer_list<const char*> paragraphs, QWidget* pParent);

    int DoModal();
};
