// Holds the place of the serial-flash sequence until it lands in this layer
// (serial_flash.cpp, which replaces this file): without it a flash reports
// that the drive never entered flash mode and touches nothing.
#include "ports/serial_driver.h"

namespace tarvo {

bool TSerialDriver::FlashSelectedDrive(bool) {
  result_ = 3;
  return false;
}

}  // namespace tarvo
