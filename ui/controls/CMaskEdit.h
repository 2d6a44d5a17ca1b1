#pragma once

#include "ui/controls/CMaskLogic.h"
#include "ui/CUiHooks.h"

#include <QLineEdit>

#include <string>

// A single-line edit that only takes digits at the places of a fixed pattern. Typed keys go
// through the mask rules (CMaskLogic); paste, cut and undo stay the edit's own.
class CMaskEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit CMaskEdit(QWidget* pParent = nullptr);

    virtual void Clear();

    void SetUiHooks(CUiHooks hooks) { m_hooks = std::move(hooks); }
    const std::string& GetShadowText() const { return m_mask.m_strShadow; }
    std::string GetText() const;

protected:
    void keyPressEvent(QKeyEvent* pEvent) override;

    // The shadow text and the window text both become the text.
    void SetShadowAndText(const std::string& text);
    void Beep() const;
    void ShowMessage(const std::string& text) const;

    CMaskLogic m_mask;

private:
    void TypeChar(char ch);
    CEditText CaptureText() const;
    void ApplyText(const CEditText& edit);

    CUiHooks m_hooks = CUiHooks::Default();
};
