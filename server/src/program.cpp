/*
 * Wires the server together and runs it. The command line is read first, then the backend URL, the
 * embedded front end and the listening socket are set up in turn; a failure in one of these three
 * logs a line and returns 1 before the next is tried. The parts are locals of one function, so
 * they stay alive while the event loops run.
 */
#include "program.hpp"

#include "backend_url.hpp"
#include "content_types.hpp"
#include "embedded_tree.hpp"
#include "file_tree.hpp"
#include "forwarder.hpp"
#include "frontend.hpp"
#include "http_server.hpp"
#include "io_pool.hpp"
#include "logger.hpp"
#include "options.hpp"
#include "platform.hpp"
#include "proxy_settings.hpp"
#include "sendable_files.hpp"

#include <algorithm>
#include <cstdlib>
#include <thread>
#include <vector>

namespace kalvor {
namespace {

std::optional<std::string> environment_variable(const char *name) {
  if (const char *value = std::getenv(name))
    return std::string(value);
  return std::nullopt;
}

// Half the cores: the backend, mostly on the same machine, needs the others, and on a busy
// machine threads beyond the cores that are free only add switches between them.
unsigned event_loop_count() { return std::max(1u, (std::thread::hardware_concurrency() + 1) / 2); }

} // namespace

int run_program(const std::string &program, std::span<const std::string> args) {
  const ParsedCommandLine command_line = parse_command_line(program, args);
  if (const auto *early = std::get_if<EarlyExit>(&command_line)) {
    // The parser has chosen both the text and the exit status, so nothing else is set up.
    platform::write_to_standard_error(early->output.data(), early->output.size());
    return early->status;
  }
  const Options &options = std::get<Options>(command_line);

  auto parsed_url = BackendUrl::parse(options.api);
  if (const auto *error = std::get_if<std::string>(&parsed_url)) {
    log_line("invalid api url: " + *error);
    return 1;
  }

  // Declared before the forwarder and the server that use the loops, so it is destroyed after
  // them. On 8 cores it gets 4 loops, and where the core count is unknown and reported as 0 it
  // still gets one.
  IoPool loops(event_loop_count());
  // The URL can be moved out because the error case has returned above; the log line below uses
  // options.api instead.
  ApiForwarder forwarder(std::get<BackendUrl>(std::move(parsed_url)),
                         ProxySettings::from_environment(environment_variable), loops.loops());

  auto dist = FileTree(embedded_files()).sub_tree("dist");
  if (const auto *error = std::get_if<std::string>(&dist)) {
    log_line("failed to open embedded dist: " + *error);
    return 1;
  }
  ContentTypes content_types;
  platform::add_system_content_types(content_types);
  const FrontendHandler frontend(std::get<FileTree>(dist), content_types);
  const SendableFiles sendable_files(embedded_files());

  // Logged before the port is bound, so these lines also appear when listening then fails.
  log_line("Serving on http://localhost:" + std::to_string(options.port));
  log_line("API proxy -> " + options.api);

  platform::raise_open_file_limit();
  auto server =
      HttpServer::listen(loops.first(), options.port, {frontend, forwarder, sendable_files},
                         [&loops] { return loops.next_executor(); });
  if (const auto *error = std::get_if<std::string>(&server)) {
    log_line(*error);
    return 1;
  }
  std::get<std::unique_ptr<HttpServer>>(server)->start();
  loops.run();
  return 1; // the server never stops on its own
}

} // namespace kalvor
