// Feeds arbitrary argument lists to the option parser: it must never crash, and every outcome is
// either options or an exit with status 0 or 2 and some output. A backend URL it accepts has a
// port of digits alone.
#include "backend_url.hpp"
#include "options.hpp"

#include <algorithm>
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
    return 0;
  }
  const auto url = kalvor::BackendUrl::parse(std::get<kalvor::Options>(parsed).api);
  if (const auto *backend = std::get_if<kalvor::BackendUrl>(&url))
    if (!std::all_of(backend->port.begin(), backend->port.end(),
                     [](char c) { return c >= '0' && c <= '9'; }))
      std::abort();
  return 0;
}
