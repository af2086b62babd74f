// The Linux entry point: the terminal front-end. Its own options ("--yes")
// are taken off the command line before the program reads the rest.
#include "main/entry.h"
#include "ui/linux/console_toolkit.h"

int main(int argc, char** argv) {
  tarvo::ui::ConsoleOptions options;
  const auto args = tarvo::ui::takeConsoleOptions(std::vector<std::string>(argv + 1, argv + argc), options);
  tarvo::ui::ConsoleToolkit toolkit(options);
  return tarvo::tarvoMain(args, tarvo::programScsiHosts(), tarvo::programSerialDrivers(), tarvo::programMtkPath());
}
