/*
 * Answers the tooltip requests that reach a dialog from a map of its direct children to their
 * texts. OnInitDialog fills the map from the string table at the first show; event then asks
 * ToolTipTextAt, which finds the child under the mouse, lets the list box rule refresh its entry
 * and returns the text. An empty text hides the tip.
 */
#include "ui/dialogs/CToolTipDialog.h"

#include "ui/dialogs/CStringTable.h"
#include "ui/controls/ControlId.h"

#include <QHelpEvent>
#include <QListWidget>
#include <QToolTip>

int CToolTipDialog::s_nToolTipsEnabled = 1;

CToolTipDialog::CToolTipDialog(const CStringTable* pStrings, QWidget* pParent)
    : QDialog(pParent), m_pStrings(pStrings)
{
}

void CToolTipDialog::SetToolTipsEnabled(int nEnabled)
{
    s_nToolTipsEnabled = nEnabled;
}

bool CToolTipDialog::OnInitDialog()
{
    m_bInitialised = true;
    // A dialog initialised while the switch is off shows no tips even after it is turned on, since
    // ToolTipTextAt needs both flags. Turning the switch off silences open dialogs at once.
    m_bToolTipActive = s_nToolTipsEnabled != 0;
    // Cleared first, so that running the method again does not leave entries from before.
    m_tools.clear();
    if (!m_pStrings)
        return true;
    for (QWidget* pChild : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    {
        QString strText;
        if (m_pStrings->LoadString(GetControlId(pChild), strText))
            m_tools[pChild] = strText;
    }
    return true;
}

void CToolTipDialog::showEvent(QShowEvent* pEvent)
{
    if (!m_bInitialised)
        OnInitDialog();
    QDialog::showEvent(pEvent);
}

// Controls without a tip of their own pass the tooltip request up to the dialog.
bool CToolTipDialog::event(QEvent* pEvent)
{
    if (pEvent->type() != QEvent::ToolTip)
        return QDialog::event(pEvent);
    auto* pHelp = static_cast<QHelpEvent*>(pEvent);
    const QString strText = ToolTipTextAt(pHelp->pos(), pHelp->globalPos());
    if (strText.isEmpty())
    {
        QToolTip::hideText();
        pEvent->ignore();
        return true;
    }
    QToolTip::showText(pHelp->globalPos(), strText, this);
    return true;
}

QString CToolTipDialog::ToolTipTextAt(const QPoint& ptDialog, const QPoint& ptGlobal)
{
    if (!s_nToolTipsEnabled || !m_bToolTipActive)
        return {};
    QWidget* pChild = DirectChildAt(ptDialog);
    if (!pChild)
        return {};
    if (!ApplyListBoxRule(pChild, ptGlobal))
        return {};
    const auto it = m_tools.find(pChild);
    return it == m_tools.end() ? QString() : it->second;
}

QWidget* CToolTipDialog::DirectChildAt(const QPoint& ptDialog) const
{
    // childAt gives the innermost widget, for a list its viewport, but m_tools is keyed by direct
    // children; hence the climb to the one whose parent is the dialog.
    QWidget* pWidget = childAt(ptDialog);
    while (pWidget && pWidget->parentWidget() && pWidget->parentWidget() != this)
        pWidget = pWidget->parentWidget();
    return pWidget;
}

// A list box whose string is "TOOLTIPEXPAND" in any case shows the text of the item under the
// mouse; false when the mouse is outside the items, so that no tip shows.
bool CToolTipDialog::ApplyListBoxRule(QWidget* pChild, const QPoint& ptGlobal)
{
    auto* pList = qobject_cast<QListWidget*>(pChild);
    const int nId = pList ? GetControlId(pList) : 0;
    QString strString;
    // True here means the rule does not apply and the control keeps its ordinary text. The marker
    // is read from the string table and not from m_tools, because the entry there is overwritten
    // with item texts below.
    if (!pList || nId == 0 || !m_pStrings || !m_pStrings->LoadString(nId, strString) ||
        strString.toUpper() != QLatin1String("TOOLTIPEXPAND"))
        return true;
    // itemAt expects viewport coordinates, so the global point is mapped to the viewport and not
    // to the list itself.
    const QListWidgetItem* pItem = pList->itemAt(pList->viewport()->mapFromGlobal(ptGlobal));
    m_tools[pChild] = pItem ? pItem->text() : QString();
    return pItem != nullptr;
}
