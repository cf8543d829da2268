#include "options.hpp"

#include "common/whole_numbers.hpp"

#include <boost/asio/ip/address.hpp>

namespace kalvor::backend {
namespace {

// "127.0.0.1:8000", "[::1]:8000"
void parse_listen(const std::string &text, Options &options) {
  auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0)
    throw OptionError("--listen expects HOST:PORT, got \"" + text + "\"");
  std::string host = text.substr(0, colon);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  const auto port = common::whole_number(std::string_view(text).substr(colon + 1));
  if (!port || *port > 65535 || host.empty())
    throw OptionError("--listen expects HOST:PORT with a port from 0 to 65535, got \"" + text +
                      "\"");
  options.listen_host = host;
  options.listen_port = static_cast<std::uint16_t>(*port);
}

std::string proxy_address(const std::string &text) {
  boost::system::error_code error;
  boost::asio::ip::make_address(text, error);
  if (error)
    throw OptionError("--trusted-proxy expects an IP address, got \"" + text + "\"");
  return text;
}

// At least one: a pool that may queue nothing would refuse every request.
std::size_t queue_bound(const std::string &text) {
  auto bound = common::whole_number(text);
  if (!bound || *bound < 1 || *bound > 1000000)
    throw OptionError("--max-queued-requests expects a number from 1 to 1000000, got \"" + text +
                      "\"");
  return static_cast<std::size_t>(*bound);
}

} // namespace

Options parse_options(const std::vector<std::string> &arguments) {
  Options options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string name = arguments[i];
    std::optional<std::string> inline_value;
    if (auto equals = name.find('='); name.starts_with("--") && equals != std::string::npos) {
      inline_value = name.substr(equals + 1);
      name = name.substr(0, equals);
    }
    auto value = [&]() -> std::string {
      if (inline_value)
        return *inline_value;
      if (i + 1 >= arguments.size())
        throw OptionError(name + " needs a value");
      return arguments[++i];
    };
    if (name == "-h" || name == "--help")
      options.command = Options::Command::help;
    else if (name == "set-admin-password" && i == 0)
      options.command = Options::Command::set_admin_password;
    else if (name == "--listen")
      parse_listen(value(), options);
    else if (name == "--db")
      options.db = value();
    else if (name == "--seed")
      options.seed = value();
    else if (name == "--soffice")
      options.soffice = value();
    else if (name == "--trusted-proxy")
      options.trusted_proxy = proxy_address(value());
    else if (name == "--max-queued-requests")
      options.max_queued_requests = queue_bound(value());
    else
      throw OptionError("unknown argument \"" + name + "\"");
    if (options.db.empty())
      throw OptionError("--db must not be empty");
  }
  return options;
}

std::string default_database() {
  auto url = platform::environment_variable("KALVOR_DATABASE_URL");
  return url && !url->empty() ? *url : platform::default_database_path();
}

std::string usage() {
  return R"(Usage: kalvor-backend [options]
       kalvor-backend set-admin-password [--db FILE|URL]   (reads the new password from standard input)

Stores Kalvor's records in SQLite or PostgreSQL and answers the browser application's /api/
requests.

Options:
  --listen HOST:PORT  address to serve HTTP on (default 127.0.0.1:8000; port 0 picks a free one)
  --db FILE|URL       SQLite database, created with its folder if missing (default )" +
         platform::default_database_path() + R"(),
                      or a PostgreSQL database: postgresql://USER:PASSWORD@HOST:PORT/NAME
  --seed FILE         JSON with laboratories, attributes and standards, applied to a new database
  --soffice PATH      LibreOffice program for converting .xls uploads (default: soffice on PATH)
  --trusted-proxy IP  the server whose X-Forwarded-For names the client of a login
                      (default: any loopback address)
  --max-queued-requests N
                      requests that may wait for a free worker; past them a request is answered
                      503 with Retry-After at once (default )" +
         std::to_string(WorkerPool::default_queue_bound) + R"()
  -h, --help          show this text

Environment:
  KALVOR_DATABASE_URL    the database when --db is not given (keeps a password off the command
                         line, where other users of the machine could see it)
  KALVOR_ADMIN_PASSWORD  administrator password stored on first start; without it a random one
                         is written to admin-password.txt beside the database
                         (beside the default database for PostgreSQL)
)";
}

} // namespace kalvor::backend
