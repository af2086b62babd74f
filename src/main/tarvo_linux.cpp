#include "main/entry.h"

int main(int argc, char** argv) { return tarvo::tarvoMain(std::vector<std::string>(argv + 1, argv + argc)); }
