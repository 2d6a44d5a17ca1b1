/*
 * Lets the person choose several users from a list by row. The caller passes the names with their
 * initial selection and, after OK, reads GetSelection, which answers with one flag per row in the
 * order of the names. The send-to-all button is a shortcut that selects every row and then
 * accepts, so the caller reads its result the same way.
 */
#include "shell/dialogs/SendMessageDlg.h"

#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogResult.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

SendMessageDlg::SendMessageDlg(const std::vector<std::string>& names, const std::vector<bool>& selected,
                               QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle("Send Message User");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Send Message To:", this));
    m_pUserList = new QListWidget(this);
    SetControlId(m_pUserList, IDC_USER_LIST);
    // In this mode each click toggles one row and leaves the others alone, and several preset rows
    // can stay selected together.
    m_pUserList->setSelectionMode(QAbstractItemView::MultiSelection);
    for (size_t i = 0; i < names.size(); ++i)
    {
        // Giving the list as parent appends the item at once; it must belong to the list before
        // setSelected can have an effect.
        auto* item = new QListWidgetItem(QString::fromStdString(names[i]), m_pUserList);
        // The flags may be fewer than the names: with three names and the flags {true}, only the
        // first row starts selected.
        item->setSelected(i < selected.size() && selected[i]);
    }
    layout->addWidget(m_pUserList);

    auto* buttons = new QHBoxLayout;
    const struct
    {
        const char* text;
        int id;
    } buttonList[] = {{"OK", IDOK}, {"Cancel", IDCANCEL}, {"Send To All", IDC_SEND_TO_ALL}, {"&Help", IDC_HELP}};
    for (const auto& entry : buttonList)
    {
        auto* button = new QPushButton(entry.text, this);
        SetControlId(button, entry.id);
        buttons->addWidget(button);
        if (entry.id == IDOK)
        {
            button->setDefault(true);
            connect(button, &QPushButton::clicked, this, &QDialog::accept);
        }
        else if (entry.id == IDCANCEL)
            connect(button, &QPushButton::clicked, this, &QDialog::reject);
        else if (entry.id == IDC_SEND_TO_ALL)
            connect(button, &QPushButton::clicked, this, &SendMessageDlg::OnSendToAll);
    }
    layout->addLayout(buttons);
}

std::vector<bool> SendMessageDlg::GetSelection() const
{
    // Rows are neither sorted nor removed here, so flag i belongs to names[i] of the constructor.
    // An empty list gives an empty vector.
    std::vector<bool> selection;
    for (int row = 0; row < m_pUserList->count(); ++row)
        selection.push_back(m_pUserList->item(row)->isSelected());
    return selection;
}

void SendMessageDlg::OnSendToAll()
{
    // Selecting comes before accept, so that GetSelection reports true for all rows once the
    // dialog has ended.
    m_pUserList->selectAll();
    accept();
}
