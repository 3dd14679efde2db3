#pragma once

#include <string>
#include <vector>

/** The commands of quillmote-host: "info", "render" and "state", the usage for "--help" or "-h"
    (each command's own after the command's name) and the version for "--version". Results and the
    usage go to standard output, progress (on a terminal), warnings and errors to standard error. */
class HostCommands
{
public:
    /** Runs the command that the arguments (without the program name, their bytes as given) name;
        returns the exit code: 0 on success, 1 when the command failed, 2 when the arguments are
        wrong. */
    static int run (const std::vector<std::string>& arguments);
};
