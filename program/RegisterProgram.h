#pragma once

// Registers the areas' windows with the program's templates and connects the hooks through which
// the areas open one another's windows. main() calls it before start-up, and so do the tests that
// drive the whole program, so that both run the same wiring.
void RegisterProgram();
