#pragma once

#include "shell/frame/CDocument.h"

// The on-air screen's document: the screen keeps everything in the user's settings file, so
// the document holds and stores nothing.
class C10DeckDoc : public CDocument
{
public:
    bool OnNewDocument() override
    {
        // The frame's caption comes from the document's title.
        SetTitle("On Air");
        return CDocument::OnNewDocument();
    }
};
