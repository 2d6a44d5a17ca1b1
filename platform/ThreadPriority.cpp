#include "platform/ThreadPriority.h"

#include <sys/resource.h>
#include <unistd.h>

void SetCurrentThreadPriority(int priority)
{
    int nice = 0;
    if (priority <= kThreadPriorityIdle)
        nice = 19;
    else if (priority <= kThreadPriorityLowest)
        nice = 10;
    else if (priority == kThreadPriorityBelowNormal)
        nice = 5;
    else if (priority == kThreadPriorityAboveNormal)
        nice = -5;
    else if (priority >= kThreadPriorityHighest)
        nice = -10;
    // On Linux the nice value of a thread id applies to that thread alone.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), nice);
}
