// The images a test build of the program installs on the direct port path:
// the test port library (the simulator's ATA channels behind the five
// exports) and a stand-in driver file.
#pragma once
#include "ports/ntport.h"

namespace tarvo::test {
PortLibraryImages testPortLibraryImages();
}  // namespace tarvo::test
