#pragma once

#include "shell/frame/CView.h"

class QPlainTextEdit;

// The script pane of the audio player: a plain text view with no behaviour of its own.
class CBroadcastView : public CView
{
    Q_OBJECT

public:
    CBroadcastView();

    QPlainTextEdit* Editor() const { return m_pEdit; }

private:
    QPlainTextEdit* m_pEdit = nullptr;
};
