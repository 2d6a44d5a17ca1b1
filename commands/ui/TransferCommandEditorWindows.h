#pragma once

#include "ui/CUiHooks.h"

#include <QDialog>
#include <QStyledItemDelegate>

#include <functional>
#include <memory>
#include <string>

class CCommandDlg;
class CFileSelectDlg;
class CSynchronizeDlg;
class QFontMetrics;
class QTableView;
class QWidget;

// How the File Transfer and Sync editors open the windows they lead to: the common file chooser
// (IDOK on OK) and their own smaller dialogs (QDialog::Accepted on OK). Tests answer them here;
// empty: the chooser's DoModal and the dialog's exec.
struct TRANSFER_EDITOR_HOOKS
{
    std::function<int(CFileSelectDlg& chooser)> RunChooser;
    std::function<int(QDialog& dialog)> RunDialog;
};
TRANSFER_EDITOR_HOOKS& TransferEditorHooks();

// The windows of the File Transfer editor (550), its FTP path dialog (551) and the synchronise
// alias list (405) and editor (406), chosen by the dialog id; then those of the Email, Packager and
// Web Publish lines; null for any other.
std::unique_ptr<QDialog> MakeTransferCommandEditorWindow(CCommandDlg& dialog, const CUiHooks& hooks,
                                                         QWidget* pParent);

// The text a cell of the alias list shows in a width: whole when it fits in the width less 4
// pixels, else cut a character at a time from its end (at least 1 kept) until it and "..." fit.
QString ElideSyncCellText(const QString& text, const QFontMetrics& metrics, int nWidth);

// Draws the alias list's cells: column 0 bold, text 2 pixels in and 1 down, long texts ended by
// "...".
class CSyncAliasDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
