/*
 * Builds the splash window in code and reaches its labels by control id. Create must run before
 * text is set or read: until then no label is found, so setting does nothing and reading gives an
 * empty string.
 */
#include "shell/startup/CQVSplash.h"

#include "shell/app/AppStrings.h"
#include "ui/controls/ControlId.h"

#include <QLabel>
#include <QVBoxLayout>

namespace
{

QLabel* FindLabel(const QWidget& window, int nId)
{
    for (QLabel* pLabel : window.findChildren<QLabel*>())
        if (GetControlId(pLabel) == nId)
            return pLabel;
    return nullptr;
}

} // namespace

CQVSplash::CQVSplash(QWidget* parent) : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setModal(false);
}

bool CQVSplash::Create()
{
    // Drops a parent passed to the constructor. The flags are given again because setParent
    // replaces them.
    setParent(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint);
    auto* layout = new QVBoxLayout(this);
    for (int nId : {IDC_VERSION, IDC_STATUS})
    {
        auto* pLabel = new QLabel(this);
        pLabel->setAlignment(Qt::AlignCenter);
        SetControlId(pLabel, nId);
        layout->addWidget(pLabel);
    }
    // The loop above has just made this label, so the lookup finds it.
    FindLabel(*this, IDC_STATUS)->setText("Initializing...");
    OnInitDialog();
    return true;
}

void CQVSplash::OnInitDialog()
{
    SetDlgItemText(IDC_VERSION, kVersionText);
}

void CQVSplash::SetDlgItemText(int nId, const std::string& text)
{
    if (QLabel* pLabel = FindLabel(*this, nId))
    {
        pLabel->setText(QString::fromStdString(text));
        // Start-up keeps the event loop busy; the new line shows at once.
        pLabel->repaint();
    }
}

std::string CQVSplash::GetDlgItemText(int nId) const
{
    const QLabel* pLabel = FindLabel(*this, nId);
    return pLabel ? pLabel->text().toStdString() : std::string();
}
