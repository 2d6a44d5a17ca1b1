#pragma once

#include "core/settings/IniTypes.h"

#include <QFont>
#include <QString>

// The font the painted controls build from a face name and a point size: a null face name
// keeps the face of the given current font, and a face name keeps at most 31 characters.
QFont FaceNameFont(const QFont& currentFont, const QString& strFaceName, int nPointSize, int nWeight);

// A stored font description as the windows show it: a negative height is the character height in
// pixels, a positive one the cell height; a weight of 0 leaves the face's own.
QFont FontOfLogFont(const LOGFONT& stored);

// The other way: the font the user picked as a stored description (face, pixel height as a
// negative height, weight and style); the other fields of the description stay as they were.
void StoreQFont(const QFont& font, LOGFONT& stored);
