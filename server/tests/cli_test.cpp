// The command line and start-up of the built binary: its output and exit statuses.
#include "support/server_process.hpp"

#include <gtest/gtest.h>

#include <regex>

namespace kalvor::testing {
namespace {

const std::string binary = KALVOR_FIXTURE_SITE;
// The prefix is 10 characters of date, a space, 8 of time and a space, 20 in all, which is the
// length messages() cuts off.
const std::regex stamp(R"(^\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2} )");

std::string usage() {
  return "Usage of " + binary +
         ":\n  -api string\n    \tbackend API URL to proxy /api requests (default "
         "\"http://localhost:8000\")\n  -port int\n    \tport to listen on (default 1111)\n";
}

// The messages of the log lines, their date and time prefix checked and removed.
std::vector<std::string> messages(const ServerProcess &process) {
  std::vector<std::string> out;
  for (const std::string &line : process.log_lines()) {
    EXPECT_TRUE(std::regex_search(line, stamp)) << line;
    out.push_back(line.substr(20));
  }
  return out;
}

// Help ends with status 0 and an option error with 2. Both write to standard error without the
// date and time prefix, so the output is compared whole instead of through messages().
TEST(CommandLine, HelpAndOptionErrorsPrintTheUsage) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string output;
  };
  // "0x" is a prefix with no digits and so a parse error, while twenty nines are well formed but
  // exceed 64 bits and so are out of range. Double dashes are accepted, yet the error names the
  // flag with one.
  const std::vector<Case> cases = {
      {{"-h"}, 0, usage()},
      {{"--help"}, 0, usage()},
      {{"--nope=1"}, 2, "flag provided but not defined: -nope\n" + usage()},
      {{"-port"}, 2, "flag needs an argument: -port\n" + usage()},
      {{"-port", "0x"}, 2, "invalid value \"0x\" for flag -port: parse error\n" + usage()},
      {{"-port", "99999999999999999999"},
       2,
       "invalid value \"99999999999999999999\" for flag -port: value out of range\n" + usage()},
  };
  for (const Case &c : cases) {
    ServerProcess process(binary, c.args);
    EXPECT_EQ(process.wait_for_exit(), c.status) << c.output;
    EXPECT_EQ(process.standard_error(), c.output);
  }
}

// The option takes 64-bit integers, so these values pass parsing and fail at bind, after the two
// start lines are logged.
TEST(CommandLine, PortsTheSystemRejectsFailAtBindAfterBothStartLines) {
  for (const char *port : {"70000", "-1", "9223372036854775807", "-0x8000000000000000"}) {
    ServerProcess process(binary, {"-port", port, "-api", "http://backend:1"});
    EXPECT_EQ(process.wait_for_exit(), 1) << port;
    const std::vector<std::string> lines = messages(process);
    ASSERT_EQ(lines.size(), 3u) << process.standard_error();
    // Base 0 lets stoll read the hex case too: "-0x8000000000000000" becomes -9223372036854775808,
    // the lowest 64-bit value, and the log is expected to show it in decimal.
    const std::string decimal = std::to_string(std::stoll(port, nullptr, 0));
    EXPECT_EQ(lines[0], "Serving on http://localhost:" + decimal);
    EXPECT_EQ(lines[1], "API proxy -> http://backend:1");
    EXPECT_FALSE(lines[2].empty());
  }
}

TEST(CommandLine, ASecondInstanceOnThePortEndsWithStatusOne) {
  const unsigned short port = free_port();
  ServerProcess first(binary, {"-port", std::to_string(port)});
  // The first instance must hold the port before the second starts, or either of them could be the
  // one that fails.
  ASSERT_TRUE(first.wait_until_listening(port));
  ServerProcess second(binary, {"-port", std::to_string(port)});
  EXPECT_EQ(second.wait_for_exit(), 1);
  const std::vector<std::string> lines = messages(second);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Serving on http://localhost:" + std::to_string(port));
  EXPECT_EQ(lines[1], "API proxy -> http://localhost:8000");
  EXPECT_NE(lines[2].find("already in use"), std::string::npos) << lines[2];
}

TEST(CommandLine, UnparsableApiUrlIsFatal) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {":8000", "invalid api url: parse \":8000\": missing protocol scheme"},
      {"http://localhost:port",
       "invalid api url: parse \"http://localhost:port\": invalid port \":port\" after host"},
  };
  for (const auto &[api, message] : cases) {
    ServerProcess process(binary, {"-api", api});
    EXPECT_EQ(process.wait_for_exit(), 1) << api;
    // Comparing the whole list also shows that the URL is checked before the start lines, as
    // neither of them is logged.
    EXPECT_EQ(messages(process), std::vector<std::string>{message});
  }
}

TEST(CommandLine, StartsWithDefaultsEmptyApiAndIgnoredTrailingArguments) {
  struct Case {
    std::vector<std::string> args;
    std::string first;
    std::string second;
  };
  const unsigned short port = free_port();
  const std::string p = std::to_string(port);
  // Options end at the first plain argument, so the "-api x" and "-h" behind "extra" have no
  // effect. Port 0 is logged as given, not as the port the system picks.
  const std::vector<Case> cases = {
      {{"-port", p, "-api", ""}, "Serving on http://localhost:" + p, "API proxy -> "},
      {{"-port", p, "extra", "-api", "x"},
       "Serving on http://localhost:" + p,
       "API proxy -> http://localhost:8000"},
      {{"-port", p, "extra", "-h"},
       "Serving on http://localhost:" + p,
       "API proxy -> http://localhost:8000"},
      {{"-port=0"}, "Serving on http://localhost:0", "API proxy -> http://localhost:8000"},
  };
  for (const Case &c : cases) {
    ServerProcess process(binary, c.args);
    ASSERT_TRUE(process.wait_for_output("\n", 2)) << process.standard_error();
    // Both start lines are printed before bind, so they alone do not prove success; still running
    // 200 ms later shows that bind did not end the process.
    EXPECT_FALSE(process.wait_for_exit(200ms)) << process.standard_error();
    EXPECT_EQ(messages(process), (std::vector<std::string>{c.first, c.second}));
  }
}

} // namespace
} // namespace kalvor::testing
