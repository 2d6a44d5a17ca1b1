#pragma once

#include <QFont>
#include <QString>

// The font the painted controls build from a face name and a point size: a null face name
// keeps the face of the given current font, and a face name keeps at most 31 characters.
QFont FaceNameFont(const QFont& currentFont, const QString& strFaceName, int nPointSize, int nWeight);
