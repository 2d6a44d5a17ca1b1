#pragma once

#include <string>

// The deck's protection passwords as they are kept in the settings: a one-way hash, never the
// password itself. Most of them are compared without regard to case, so the hash is made of the
// text folded to lower case; an empty value means no password. A value written by an older
// version in clear is still accepted (and replaced by a hash at the next toggle).

// The value to store for a typed password: empty for none, else its hash. Empty as well when the
// system could not make a hash; the caller then refuses to store it.
std::string MakeDeckPasswordValue(const std::string& typed, bool bFoldCase);
// True when the typed password matches the stored value, a hash or an older clear value.
bool DeckPasswordMatches(const std::string& typed, const std::string& stored, bool bFoldCase);
// True when the stored value is an older clear password (not empty, not a hash).
bool IsClearDeckPassword(const std::string& stored);

// One showing of the password dialog as the deck's protections use it.
// Checking mode: no check box, the password box shown and the typed text checked against the
// stored value. Setting mode: the check box shown (checked when a password is stored now), the
// password box empty; the typed text comes back, empty when the box was cleared. With neither
// the check box nor a check it is a plain confirmation.
struct PASSWORD_PROMPT
{
    std::string strTitle;
    std::string strMessage;
    std::string strQuestion;
    bool bShowCheckBox = false;
    bool bUsePassword = false;   // the check box starts checked and the password box is shown
    bool bCheckPassword = false; // the typed text must match strStored
    std::string strStored;       // the stored value: a hash, or an older clear password
    bool bFoldCase = true;       // how strStored was made (see MakeDeckPasswordValue)
    std::string strEntered;      // after OK: the typed text (empty when the check box was cleared)
};
