// velmora-pack: writes, lists and unpacks the engine's pack archives.

#include <iostream>
#include <string>
#include <vector>

#include "pack/pack_cli.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  return runPackTool(arguments, std::cout, std::cerr);
}
