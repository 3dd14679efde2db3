#include "CallerDescriptors.h"

#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <string>
#include <unistd.h>

namespace
{
std::set<int> openAtStart;
} // namespace

void CallerDescriptors::record()
{
    // The folder's own descriptor is listed as well; it is closed again before anything else opens.
    if (auto* folder = opendir ("/proc/self/fd"))
    {
        while (const auto* entry = readdir (folder))
            if (const std::string name (entry->d_name);
                name.find_first_not_of ("0123456789") == std::string::npos)
                openAtStart.insert (std::atoi (name.c_str()));

        openAtStart.erase (dirfd (folder));
        closedir (folder);
    }

    // A new descriptor takes the lowest free number: in this order, the standard one that is closed.
    for (const auto standard : { STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO })
        if (openAtStart.count (standard) == 0)
            open ("/dev/null", O_RDWR);
}

bool CallerDescriptors::wasOpen (int descriptor)
{
    return openAtStart.count (descriptor) > 0;
}
