#include "news/browser/ui/CQVBrowserSearchButtons.h"

#include "core/Windows1252.h"
#include "news/browser/ui/CQVBrowserView.h"

#include <QEnterEvent>
#include <QGridLayout>
#include <QPushButton>

CQVBrowserSearchButtons::CQVBrowserSearchButtons()
{
    auto* pGrid = new QGridLayout(this);
    pGrid->setContentsMargins(2, 2, 2, 2);
    pGrid->setSpacing(2);
    // The bar may be dragged smaller than its buttons; the stored height is kept at least 40.
    setMinimumHeight(1);
    for (int k = 1; k <= 20; ++k)
    {
        auto* pButton = new QPushButton(this);
        pButton->setObjectName(QString("button%1").arg(kControls[static_cast<std::size_t>(k - 1)]));
        pGrid->addWidget(pButton, (k - 1) / 10, (k - 1) % 10);
        connect(pButton, &QPushButton::clicked, this, [this, k] { OnButton(k); });
        m_buttons[static_cast<std::size_t>(k - 1)] = pButton;
    }
}

void CQVBrowserSearchButtons::Refresh()
{
    auto* pDoc = dynamic_cast<CQVDoc*>(GetDocument());
    CQVBrowserView* pList = pDoc ? pDoc->List() : nullptr;
    if (!pList)
        return;
    CWireSearch& search = pList->Engine().Search();
    search.OpenAndList();
    static const char* const kBuiltIn[4] = {"Category", "Priority", "Headline", "Text"};
    for (int k = 1; k <= 20; ++k)
    {
        QString text;
        if (k <= 4)
            text = kBuiltIn[k - 1];
        else if (k <= search.GetListCount())
            text = QString::fromStdString(Windows1252ToUtf8(search.GetListName(k - 1)));
        Button(k)->setText(text);
    }
}

void CQVBrowserSearchButtons::OnButton(int k)
{
    auto* pDoc = dynamic_cast<CQVDoc*>(GetDocument());
    CQVBrowserView* pList = pDoc ? pDoc->List() : nullptr;
    if (!pList)
        return;
    if (k <= 4)
    {
        pList->OpenSearchDialog(k - 1);
        return;
    }
    // Other workstations may have added, renamed or deleted searches since the labels were
    // set: the button runs the search its label names, wherever the fresh list has it, and
    // nothing once that search is gone.
    const std::string label = Utf8ToWindows1252(Button(k)->text().toStdString());
    Refresh();
    const CWireSearch& search = pList->Engine().Search();
    int nPosition = -1;
    if (k <= search.GetListCount() && search.GetListName(k - 1) == label)
        nPosition = k - 1;
    for (int i = 4; nPosition < 0 && !label.empty() && i < search.GetListCount(); ++i)
        if (search.GetListName(i) == label)
            nPosition = i;
    if (nPosition >= 0)
        pList->OpenSearchDialog(nPosition);
}

void CQVBrowserSearchButtons::RefreshUnlessInDialog()
{
    // Search Options reads the same list while it runs; it refreshes the bar when it ends.
    auto* pDoc = dynamic_cast<CQVDoc*>(GetDocument());
    if (pDoc && pDoc->List() && !pDoc->List()->IsPausedForDialog())
        Refresh();
}

void CQVBrowserSearchButtons::showEvent(QShowEvent* pEvent)
{
    RefreshUnlessInDialog();
    CBrowserPane::showEvent(pEvent);
}

void CQVBrowserSearchButtons::enterEvent(QEnterEvent* pEvent)
{
    RefreshUnlessInDialog();
    CBrowserPane::enterEvent(pEvent);
}
