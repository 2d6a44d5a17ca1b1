#pragma once

#include <QWidget>

class CDocument;

// The window inside a frame that shows a document. Commands that reach the frame are passed to
// its view (OnCommand), as the platform routes them.
class CView : public QWidget
{
    Q_OBJECT

public:
    explicit CView(QWidget* pParent = nullptr);
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    void SetDocument(CDocument* pDocument);

    // After the document is new or read, before the frame is shown.
    virtual void OnInitialUpdate() {}
    // A command by its id; false when the view has no handler for it.
    virtual bool OnCommand(int /*nId*/) { return false; }

private:
    // A document that goes first leaves its views without one.
    friend class CDocument;

    CDocument* m_pDocument = nullptr;
};

// Passes a command to the view of a frame; false when there is no view or it has no handler.
bool SendCommandToFrame(QWidget* pFrame, int nId);
// The view of a sub-window: its widget, or the view inside it when the frame wraps its view with
// bars of its own.
CView* ViewOfFrame(const QWidget* pFrame);
