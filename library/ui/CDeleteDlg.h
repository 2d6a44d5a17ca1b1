#pragma once

#include "library/RotationMaintenance.h"

#include <QDialog>

// "Delete": one rotation entry that is missing, not yet valid or about to stop, and what to do
// with it. Each button closes the dialog with its own number.
class CDeleteDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 715;

    CDeleteDlg(const ROTATION_CHECK_ENTRY& entry, QWidget* pParent = nullptr);

    int DoModal() { return exec(); }
    std::function<void(const std::string& topic)> ShowHelpTopic;

protected:
    // Escape is Cancel.
    void reject() override { done(CRotationCheck::kCancel); }
};
