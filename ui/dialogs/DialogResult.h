#pragma once

// What a modal dialog's DoModal returns, as its callers test it.
enum DialogResult : int
{
    IDOK = 1,
    IDCANCEL = 2,
    IDYES = 6,
    IDNO = 7,
};
