#pragma once

#include "ProgramFixture.h"

#include <string>

class C10DeckFrame;
class C10DeckModel;
class QLineEdit;

// The on-air screen's load and the common file chooser it opens, as a person uses them.
class OnAirChooserFixture : public ProgramFixture
{
protected:
    // The on-air screen from the Programs menu, with deck 1 selected for a load; null when it did
    // not open.
    C10DeckFrame* OpenOnAirDeck1();
    static C10DeckModel& Model(C10DeckFrame& frame);
    // Keys typed into a field as a person types them: its text is replaced.
    static void Type(QLineEdit& edit, const std::string& text);
};
