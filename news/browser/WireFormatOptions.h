#pragma once

#include <cstdint>

constexpr int kWireMaxLines = 1024;
constexpr int kWireLineSize = 85; // at most 84 characters and a NUL; 81 in practice
constexpr int kWireLineWidth = 81;
constexpr unsigned char kWireLineEnd = 0xB7; // the middle dot that ends a paragraph line

// How the formatter treats one story's text; chosen from its codes and extension header.
struct WIRE_FORMAT_OPTIONS
{
    bool bDropBlankLines = false;
    bool bMarkLineEnds = true;
    bool bFractions = false;
    bool bSpanish = false;
    bool bAccentEscapes = false;
    bool bParagraphIndent = true;
    bool bMarkParagraphBeforeIndent = true;
    bool bTabExpansion = false;
    bool bMarkDoubleReturns = false;
    bool bIgnoreCarriageReturns = true;
    bool bBodyOnly = false;
};

// The vertical-tab escape decoder: idle, after the escape, after its first character.
struct WIRE_ACCENT_STATE
{
    int nState = 0;
    unsigned char cFirst = 0;
    unsigned char cSecond = 0;
};
