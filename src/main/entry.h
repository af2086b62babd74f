// The program's entry, shared by the Windows and the Linux executables.
#pragma once
#include <string>
#include <vector>

namespace tarvo {

// Runs the program with its command-line arguments (without the program name)
// and returns the process exit code.
int tarvoMain(const std::vector<std::string>& args);

}  // namespace tarvo
