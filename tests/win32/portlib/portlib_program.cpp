// The test build of the program for the direct port path under Wine: the
// production program (system hosts, the real port library installation and
// loading) whose library image is the test port library, set before the
// startup runs.
#include "ports/ntport.h"
#include "test_portlib_image.h"

namespace {
const bool imagesSet = (tarvo::setPortLibraryImages(tarvo::test::testPortLibraryImages()), true);
}  // namespace
