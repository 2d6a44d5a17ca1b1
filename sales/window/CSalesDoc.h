#pragma once

#include "shell/frame/CDocument.h"

// The Sales window's document: it holds nothing; the view owns the record store. A window whose
// view could not be created (no record file, no caller) does not open.
class CSalesDoc : public CDocument
{
public:
    bool OnNewDocument() override;
};
