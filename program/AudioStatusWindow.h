#pragma once

class CQVApp;

// Makes the "Audio Status" windows openable: each watches a slot of an open automation deck.
void RegisterAudioStatusWindow(CQVApp& app);
