#pragma once

// Splits a writable text at its commas, in place: every comma ends a field (there is no quoting).
// The text belongs to the caller.
class CCommaParse
{
public:
    explicit CCommaParse(char* text = nullptr) { Attach(text); }

    void Attach(char* text);
    // The number of commas: one less than the number of fields.
    int CountFields() const;
    // The text up to the next comma, which becomes a terminator; the rest of the text for the last
    // field, and an empty text once everything was taken.
    char* NextField();

private:
    char* m_pText = nullptr;
    int m_nLength = 0;
    int m_nPosition = 0;
    char m_szEmpty[1] = {'\0'};
};
