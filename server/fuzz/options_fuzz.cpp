// Feeds arbitrary argument lists to the option parser: it must never crash, and every outcome is
// either options or an exit with status 0 or 2 and some output.
#include "options.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  // Arguments are separated by NUL bytes.
  std::vector<std::string> args(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0)
      args.emplace_back();
    else
      args.back() += static_cast<char>(data[i]);
  }
  const kalvor::ParsedCommandLine parsed = kalvor::parse_command_line("kalvor", args);
  if (const auto *exit = std::get_if<kalvor::EarlyExit>(&parsed)) {
    if ((exit->status != 0 && exit->status != 2) || exit->output.empty())
      std::abort();
  }
  return 0;
}
