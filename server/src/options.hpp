#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace kalvor {

struct Options {
  std::int64_t port = 1111;
  std::string api = "http://localhost:8000";
};

// What the command line asks for when it does not simply start the server: the text to write to
// standard error and the exit status.
struct EarlyExit {
  std::string output;
  int status = 0;
};

using ParsedCommandLine = std::variant<Options, EarlyExit>;

// Reads the options that follow the program name. Options take one or two dashes and a value as
// the next argument or behind "="; parsing stops at the first argument that is not an option and
// after a bare "--". Help gives status 0, any error its message line, the usage and status 2.
ParsedCommandLine parse_command_line(std::string_view program, std::span<const std::string> args);

std::string usage_text(std::string_view program);

} // namespace kalvor
