// velmora-check: reports script problems of a game before it ships.

#include <iostream>
#include <string>
#include <vector>

#include "check/check_cli.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  return runCheckTool(arguments, std::cout, std::cerr);
}
