/*
 * Lays a single plain text editor over the whole view, with no margin around it.
 */
#include "players/ui/CBroadcastView.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

CBroadcastView::CBroadcastView()
{
    setObjectName("CBroadcastView");
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(m_pEdit = new QPlainTextEdit(this));
}
