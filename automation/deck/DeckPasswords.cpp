/*
 * Turns a typed password into the value kept in the settings and checks typed text against such a
 * value. Both steps must use the same bFoldCase, because a hash made from lowered text does not
 * match text with capitals.
 */
#include "automation/deck/DeckPasswords.h"

#include "platform/PasswordHash.h"

namespace
{
// Lowers only ASCII A to Z; accented letters and other bytes stay as typed.
std::string Folded(const std::string& text, bool bFoldCase)
{
    std::string folded = text;
    if (bFoldCase)
        for (char& c : folded)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
    return folded;
}
} // namespace

std::string MakeDeckPasswordValue(const std::string& typed, bool bFoldCase)
{
    return typed.empty() ? std::string() : HashPassword(Folded(typed, bFoldCase));
}

bool DeckPasswordMatches(const std::string& typed, const std::string& stored, bool bFoldCase)
{
    if (IsPasswordHash(stored))
        return VerifyPassword(Folded(typed, bFoldCase), stored);
    // An older clear value: the same rule as a hash, so a case-sensitive password stays exact.
    return Folded(typed, bFoldCase) == Folded(stored, bFoldCase);
}

bool IsClearDeckPassword(const std::string& stored)
{
    return !stored.empty() && !IsPasswordHash(stored);
}
