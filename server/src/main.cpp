/*
 * Passes the arguments after the program name to run_program() and returns its status.
 */
#include "program.hpp"

#include <string>
#include <vector>

int main(int argc, char **argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return kalvor::run_program(argc > 0 ? argv[0] : "kalvor", args);
}
