/*
 * Turns the command line into Options, or into an EarlyExit holding the text to print and a
 * status. parse_command_line() splits each argument into a name and a value, checks the name and
 * lets assign() store the value. The first error or help request ends the parsing, and a repeated
 * option overwrites the earlier value.
 */
#include "options.hpp"

#include "prefixed_int.hpp"
#include "quoted.hpp"

#include <optional>

namespace kalvor {
namespace {

constexpr std::string_view port_help = "port to listen on";
constexpr std::string_view api_help = "backend API URL to proxy /api requests";

struct OptionError {
  std::string message;
};

// Sets one option from its text; an error message when the option is unknown or its value bad.
std::optional<OptionError> assign(Options &options, const std::string &name,
                                  const std::string &value) {
  if (name == "api") {
    options.api = value;
    return std::nullopt;
  }
  // Any name other than "api" is taken as the port here, so the caller checks is_defined() first.
  const IntParse port = parse_prefixed_int(value);
  if (port.error == IntError::none) {
    options.port = port.value;
    return std::nullopt;
  }
  const char *reason = port.error == IntError::range ? "value out of range" : "parse error";
  return OptionError{"invalid value " + quote_text(value) + " for flag -" + name + ": " + reason};
}

bool is_defined(std::string_view name) { return name == "api" || name == "port"; }

bool is_help(std::string_view name) { return name == "h" || name == "help"; }

} // namespace

std::string usage_text(std::string_view program) {
  std::string text = "Usage of ";
  text.append(program);
  text += ":\n";
  text += "  -api string\n    \t";
  text.append(api_help);
  // The defaults come from a fresh Options, so the usage text follows the struct.
  text += " (default " + quote_text(Options{}.api) + ")\n";
  text += "  -port int\n    \t";
  text.append(port_help);
  text += " (default " + std::to_string(Options{}.port) + ")\n";
  return text;
}

ParsedCommandLine parse_command_line(std::string_view program, std::span<const std::string> args) {
  Options options;
  const auto fail = [&](const std::string &message) {
    return EarlyExit{message + "\n" + usage_text(program), 2};
  };
  std::size_t next = 0;
  while (next < args.size()) {
    const std::string &arg = args[next];
    // An empty argument or a lone "-" also counts as a non-option and ends the parsing.
    if (arg.size() < 2 || arg[0] != '-')
      break;
    std::size_t dashes = 1;
    if (arg[1] == '-') {
      dashes = 2;
      if (arg.size() == 2) // "--" ends the options
        break;
    }
    std::string name = arg.substr(dashes);
    // For "---port=1" the name is "-port=1" at this point, which is rejected for its third dash.
    if (name.empty() || name[0] == '-' || name[0] == '=')
      return fail("bad flag syntax: " + arg);
    ++next;
    std::optional<std::string> value;
    if (const std::size_t eq = name.find('=', 1); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    }
    if (!is_defined(name)) {
      if (is_help(name))
        return EarlyExit{usage_text(program), 0};
      return fail("flag provided but not defined: -" + name);
    }
    if (!value) {
      // next already points past the option. Whatever stands there becomes the value, even with a
      // leading dash: "-port -1" gives -1.
      if (next == args.size())
        return fail("flag needs an argument: -" + name);
      value = args[next++];
    }
    if (const auto error = assign(options, name, *value))
      return fail(error->message);
  }
  return options;
}

} // namespace kalvor
