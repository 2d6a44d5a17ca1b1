#pragma once

#include <string>

// The text of a single-line edit with its selection; the caret is at selEnd, and the selection
// is empty when both ends meet.
struct CEditText
{
    std::string text;
    int selStart = 0;
    int selEnd = 0;

    int Caret() const { return selEnd; }
    bool HasSelection() const { return selStart != selEnd; }
    void SetCaret(int pos) { selStart = selEnd = pos; }
};

// The key rules of the masked edits, apart from any window: which character is accepted at
// which position, how a typed digit overwrites, and which separators the control types by
// itself. Mask characters: "0" a digit checked by the date or time rules, "9" any digit; the
// literal template holds "_" where the user types and the separator elsewhere.
class CMaskLogic
{
public:
    enum class KeyResult
    {
        Handled, // the rules changed the text or the caret
        Refused, // beep; the key changes nothing more
        PassOn,  // the edit's own handling applies
    };

    // A character typed into the edit; '\b' is Backspace, which never deletes while the mask
    // is on.
    KeyResult OnChar(CEditText& edit, char ch);
    // Insert is swallowed so that the edit never changes its typing mode.
    KeyResult OnInsertKey() const;
    // Delete deletes nothing while the mask is on.
    KeyResult OnDeleteKey(const CEditText& edit) const;

    bool m_bUseMask = false;  // off: a plain edit
    bool m_bDateRules = false; // "0" follows the date rules, otherwise the time rules
    std::string m_strShadow;   // one character per position; the digit rules look back here
    std::string m_strMask;
    std::string m_strLiteral;

private:
    bool AcceptChar(CEditText& edit, char ch);
    bool IsDigitAllowed(CEditText& edit, size_t pos, char ch);
    bool IsDateDigitAllowed(size_t pos, char ch) const;
    bool IsTimeDigitAllowed(CEditText& edit, size_t pos, char ch);
    void TypeOver(CEditText& edit, char ch);
    char ShadowAt(size_t pos) const;
};
