#include "ui/controls/CMaskLogic.h"

#include <algorithm>
#include <cctype>

namespace
{
bool IsPrintable(char ch)
{
    const auto c = static_cast<unsigned char>(ch);
    return c >= 0x20 && c != 0x7F;
}

bool IsDigit(char ch)
{
    return std::isdigit(static_cast<unsigned char>(ch)) != 0;
}
} // namespace

CMaskLogic::KeyResult CMaskLogic::OnChar(CEditText& edit, char ch)
{
    // A control that was never set still needs earlier digits to look back at.
    if (m_strShadow.empty())
        m_strShadow = "01/01/2000";

    if (!AcceptChar(edit, ch))
        return KeyResult::Refused;
    if (!m_bUseMask)
        return KeyResult::PassOn;

    if (ch == '\b')
    {
        const int caret = edit.Caret();
        if (!edit.HasSelection() && caret >= 1 && caret <= static_cast<int>(m_strShadow.size()))
        {
            edit.SetCaret(caret - 1);
            return KeyResult::Handled;
        }
        return KeyResult::Refused;
    }
    if (!IsPrintable(ch))
        return KeyResult::PassOn;

    TypeOver(edit, ch);

    // Step over a separator, so that the next digit lands in its field; the extension marker
    // waits until a digit of the extension is typed.
    const size_t caret = static_cast<size_t>(edit.Caret());
    if (caret < m_strLiteral.size() && m_strLiteral[caret] != '_' && m_strLiteral[caret] != 'x')
        TypeOver(edit, m_strLiteral[caret]);
    return KeyResult::Handled;
}

CMaskLogic::KeyResult CMaskLogic::OnInsertKey() const
{
    return m_bUseMask ? KeyResult::Handled : KeyResult::PassOn;
}

CMaskLogic::KeyResult CMaskLogic::OnDeleteKey(const CEditText& edit) const
{
    if (!m_bUseMask)
        return KeyResult::PassOn;
    if (!edit.HasSelection() && edit.Caret() < static_cast<int>(m_strShadow.size()))
        return KeyResult::Handled;
    return KeyResult::Refused;
}

bool CMaskLogic::AcceptChar(CEditText& edit, char ch)
{
    if (!m_bUseMask || !IsPrintable(ch))
        return true;

    // A typed digit replaces only the first selected character.
    edit.SetCaret(std::min(edit.selStart, edit.selEnd));
    size_t pos = static_cast<size_t>(edit.Caret());
    if (pos >= m_strMask.size())
        return false;
    if (pos < m_strLiteral.size() && m_strLiteral[pos] != '_')
    {
        TypeOver(edit, m_strLiteral[pos]);
        ++pos;
        if (pos >= m_strMask.size())
            return false;
    }
    return IsDigitAllowed(edit, pos, ch);
}

bool CMaskLogic::IsDigitAllowed(CEditText& edit, size_t pos, char ch)
{
    if (!IsDigit(ch))
        return false;
    switch (m_strMask[pos])
    {
    case '9':
        return true;
    case '0':
        return m_bDateRules ? IsDateDigitAllowed(pos, ch) : IsTimeDigitAllowed(edit, pos, ch);
    default:
        return false;
    }
}

bool CMaskLogic::IsDateDigitAllowed(size_t pos, char ch) const
{
    switch (pos)
    {
    case 0: // month tens
        return ch <= '1';
    case 1: // month units
        return ShadowAt(0) != '1' || ch <= '2';
    case 3: // day tens
        return ch <= '3';
    case 4: // day units
        return ShadowAt(3) != '3' || ch <= '1';
    default:
        return true;
    }
}

bool CMaskLogic::IsTimeDigitAllowed(CEditText& edit, size_t pos, char ch)
{
    switch (pos)
    {
    case 0: // hour tens
        if (ch > '2')
            return false;
        // 19 becoming 29 would be no hour: the units drop to 3 first.
        if (ch == '2' && ShadowAt(1) > '3')
        {
            m_strShadow[1] = '3';
            if (edit.text.size() > 1)
                edit.text[1] = '3';
        }
        return true;
    case 1: // hour units
        return ShadowAt(0) != '2' || ch <= '3';
    case 3: // minute tens
    case 6: // second tens
        return ch <= '5';
    case 9: // frame tens, 30 frames a second
        return ShadowAt(8) != ';' || ch <= '2';
    default:
        return true;
    }
}

void CMaskLogic::TypeOver(CEditText& edit, char ch)
{
    const size_t caret = std::min(static_cast<size_t>(std::max(edit.Caret(), 0)), edit.text.size());
    if (caret < edit.text.size())
        edit.text.erase(caret, 1);
    if (caret < m_strShadow.size())
        m_strShadow[caret] = ch;
    edit.text.insert(caret, 1, ch);
    edit.SetCaret(static_cast<int>(caret) + 1);
}

char CMaskLogic::ShadowAt(size_t pos) const
{
    return pos < m_strShadow.size() ? m_strShadow[pos] : '\0';
}
