#pragma once

#include "news/browser/ui/CQVDoc.h"

#include <string>

class QPlainTextEdit;
class QPrinter;

// The script pane of a wire browser window (and the view of a capture-file window): the selected
// story as plain editable text, printed, or handed to a notepad with Rip + Read. Edits last until
// the next update; a save or archive made before writes them.
class ScriptView : public CBrowserPane
{
    Q_OBJECT
public:
    static constexpr int ID_DOUBLE_SPACE = 2978;

    ScriptView();
    void OnInitialUpdate() override;
    void OnUpdate() override;
    bool OnCommand(int nId) override;

    // The pane's text as Windows-1252 bytes.
    std::string GetText1252() const;
    QPlainTextEdit* GetEdit() const { return m_pEdit; }
    bool IsDoubleSpace() const { return m_bDoubleSpace; }
    void OnDoubleSpace();
    // Prints the current story: rows restart on every page; double space leaves every other row
    // empty. Nothing without a story.
    void PrintTo(QPrinter& printer);
    void OnPrint();
    // The selection, or the whole pane, to the clipboard and into the chosen notepad.
    void RipAndRead();

private:
    QPlainTextEdit* m_pEdit;
    bool m_bDoubleSpace;
};
