/*
 * Carries out the notepad's spelling commands: a check of the text, which is refused with a
 * message when the editor is read-only, and the dialogs for options and dictionary maintenance,
 * both run through SPELL_HOOKS.
 */
#include "news/notepad/ui/CQVNoteView.h"

#include "news/notepad/ui/CSpellCheck.h"
#include "news/notepad/ui/NotepadServices.h"
#include "news/notepad/ui/SpellDialogs.h"

void CQVNoteView::OnSpelling(int nId)
{
    switch (nId)
    {
    case ID_SPELL_CHECK_WORD:
    case ID_SPELL_CHECK_DOCUMENT:
    {
        // A story held by another workstation is not changed here; the user is told why nothing
        // happens.
        if (m_pEdit->isReadOnly())
        {
            if (NOTEPAD_SERVICES::Get().MessageBox)
                NOTEPAD_SERVICES::Get().MessageBox(kReadOnlySpellMessage, "Spell Check");
            return;
        }
        CSpellCheck checker(*m_pEdit);
        // 0, 0 checks the selection, or from the caret onward when there is none; 0, -1 checks the
        // whole text.
        checker.CheckText(0, nId == ID_SPELL_CHECK_WORD ? 0 : -1);
        return;
    }
    case ID_SPELL_OPTIONS:
    {
        CSpellOptionsDlg dialog(this);
        SPELL_HOOKS::Get().RunDialog(dialog);
        return;
    }
    case ID_DICTIONARY_MAINTENANCE:
    {
        CSpellDictMaintDlg dialog(this);
        if (dialog.Open())
            SPELL_HOOKS::Get().RunDialog(dialog);
        // Close runs even when Open failed.
        dialog.Close();
        return;
    }
    default: return;
    }
}
