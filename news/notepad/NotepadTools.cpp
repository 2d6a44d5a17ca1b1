#include "news/notepad/NotepadTools.h"

#include "platform/PathMap.h"
#include "platform/Processes.h"

#include <unistd.h>

namespace NotepadTools
{

bool RunAndWait(const std::string& program, const std::vector<std::string>& arguments)
{
    const std::string resolved = ResolvePath(program);
    // posix_spawn reports a missing program only through the child's exit; check first so that
    // the user hears "Cannot execute" instead of nothing.
    if (::access(resolved.c_str(), X_OK) != 0)
        return false;
    std::vector<std::string> argv = {resolved};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    CProcessHandle process = RunProgramArguments(argv);
    if (!process)
        return false;
    process.Wait();
    return true;
}

} // namespace NotepadTools
