#pragma once

#include <QDialog>
#include <QString>

#include <map>

class CStringTable;
class QHelpEvent;

// A dialog whose controls show as tooltip the string whose identifier is the control's own. A
// list box whose string is "tooltipexpand" shows the whole text of the item under the mouse.
// One program-wide switch turns all these tooltips on or off.
class CToolTipDialog : public QDialog
{
    Q_OBJECT

public:
    // The strings are the program's; the table must outlive the dialog.
    explicit CToolTipDialog(const CStringTable* pStrings, QWidget* pParent = nullptr);

    // Takes effect for dialogs initialised afterwards, and at once for showing tips.
    static void SetToolTipsEnabled(int nEnabled);

    // Gives each direct child control with a string its tooltip; runs when the dialog is
    // first shown.
    virtual bool OnInitDialog();

    // The tip for the mouse at a point of the dialog; empty when none is shown.
    QString ToolTipTextAt(const QPoint& ptDialog, const QPoint& ptGlobal);

protected:
    bool event(QEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;

private:
    QWidget* DirectChildAt(const QPoint& ptDialog) const;
    bool ApplyListBoxRule(QWidget* pChild, const QPoint& ptGlobal);

    static int s_nToolTipsEnabled;

    const CStringTable* m_pStrings;
    std::map<QWidget*, QString> m_tools;
    bool m_bToolTipActive = false;
    bool m_bInitialised = false;
};
