// velmora-font: builds and lists the engine's pre-rendered font files.

#include <iostream>
#include <string>
#include <vector>

#include "font/font_cli.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  return runFontTool(arguments, std::cout, std::cerr);
}
