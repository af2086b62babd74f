// Pictures of real windows for the layout tests.
#pragma once
#include <windows.h>

#include <string>

namespace tarvo::test {

// Lets the window paint, then copies its screen rectangle into
// <build>/screenshots/<name>.png (when the test runs with TARVO_BUILD_DIR).
void saveScreenshot(HWND window, const std::string& name);

}  // namespace tarvo::test
