#pragma once

#include <QString>

#include <functional>

// The width a text takes when drawn.
using TextExtent = std::function<int(const QString&)>;

// A cell's text as it is drawn in a cell nCellWidth pixels wide: unchanged while its extent stays
// below the width less 4; otherwise its longest prefix (at least one character) that leaves room
// for "...", followed by "...".
QString CutCellText(const QString& strText, int nCellWidth, const TextExtent& extent);

// The first nCount characters of the text (all of it when nCount is negative); a character outside
// the basic plane is kept whole or not at all.
QString LeftCharacters(const QString& strText, int nCount);
