/* Leaves the QEMU guest with an exit code: writes it to the isa-debug-exit
   port 0xf4 (QEMU then exits with (code << 1) | 1). Usage: guest-exit CODE */
#include <stdio.h>
#include <stdlib.h>
#include <sys/io.h>

int main(int argc, char** argv) {
  int code = argc > 1 ? atoi(argv[1]) : 1;
  if (code < 0 || code > 127) code = 127;
  if (ioperm(0xf4, 4, 1) != 0) {
    perror("guest-exit: ioperm");
    return 1;
  }
  outl((unsigned)code, 0xf4);
  return 0;
}
