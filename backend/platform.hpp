#pragma once

#include <boost/asio/ip/tcp.hpp>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The few facilities of kalvor-backend and its Excel library that differ between operating
// systems. Everything else is portable; a port to another system supplies its own
// implementation of these functions.
namespace kalvor::backend::platform {

// The store used without --db.
std::string default_database_path();

// Lets a restarted backend bind its port while connections of the old one linger, without ever
// letting a second backend share the port. Throws boost::system::system_error.
void allow_port_rebinding(boost::asio::ip::tcp::acceptor &acceptor);

// An environment variable's value in UTF-8; nothing when it is not set.
std::optional<std::string> environment_variable(const char *name);

// One line of standard input in UTF-8, without its line feed.
std::string read_standard_input_line();

// Turns the echo of typed characters on standard input on or off. False when standard input is
// no terminal, and nothing was changed.
bool set_terminal_echo(bool on);

// Writes a file that only the current user can read or change, replacing any earlier one, and
// creates its folder if missing. Throws std::runtime_error naming the file.
void write_private_file(const std::filesystem::path &path, std::string_view content);

// LibreOffice's program where it is installed as usual; empty when it is not found.
std::string find_soffice();

// A new, empty folder under the system's temporary folder that only the current user can enter;
// nothing when none can be made.
std::optional<std::filesystem::path> make_private_temporary_folder(std::string_view name_prefix);

// The file: URL of a local path, as LibreOffice takes it.
std::string file_url(const std::filesystem::path &path);

enum class ProgramResult { not_started, succeeded, failed };

// Runs a program (found on PATH unless the first argument names a path) without a shell, its
// standard streams going nowhere. The program and everything it starts are killed when it
// ends or when the time limit passes; it succeeded only when it ended by itself with status 0.
ProgramResult run_program(const std::vector<std::string> &arguments,
                          std::chrono::seconds time_limit);

} // namespace kalvor::backend::platform
