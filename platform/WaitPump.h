#pragma once

#include <functional>

// Work that must go on while the user-interface thread is held in a bounded wait (a socket
// send or reply, a serial write): above all the audio buffer refills, since a held thread that
// refills nothing is dead air. Work runs only on the thread that added it, so a wait on a worker
// thread runs none; a wait inside the work runs none either. Remove work on the thread that
// added it: a turn already under way on another thread cannot be stopped.

// Adds the work; the number that removes it again.
int AddWaitPumpWork(std::function<void()> work);
void RemoveWaitPumpWork(int id);
// Called by every bounded wait loop between its polls.
void RunWaitPump();
