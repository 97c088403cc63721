#pragma once
// The table of every screen the program can navigate to.

// Puts every screen's route into the page stack's route table; calling it again does nothing.
void registerScreens();
