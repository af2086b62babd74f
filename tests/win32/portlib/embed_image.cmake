# Writes the test port library (INPUT) as a C++ byte array into OUTPUT, with
# a small stand-in driver image: the images a test build installs.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," hex "${hex}")
file(WRITE ${OUTPUT} "// Generated from the test port library by embed_image.cmake.
#include \"test_portlib_image.h\"

namespace tarvo::test {
namespace {
const unsigned char kLibrary[${size}] = {${hex}};
// The test build's driver: a file to install, never started (Wine runs no
// kernel drivers, and the test library needs none).
const char kDriver[] = \"TARVO TEST PORT DRIVER: a stand-in for the port library's kernel driver\";
}  // namespace

PortLibraryImages testPortLibraryImages() {
  return {std::span<const uint8_t>(kLibrary, sizeof kLibrary),
          std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(kDriver), sizeof kDriver)};
}
}  // namespace tarvo::test
")
