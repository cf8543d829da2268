/*
 * Tests parse_command_line() with tables of argument lists, one for accepted input and one for
 * errors, followed by checks of help and the usage text. The parse() helper fixes the program name
 * as "kalvor", so expected outputs can be built with usage_text("kalvor"). The exact usage wording
 * is spelled out once, in the last test.
 */
#include "options.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace kalvor {
namespace {

ParsedCommandLine parse(std::vector<std::string> args) {
  return parse_command_line("kalvor", args);
}

// Each row states both options, so a case that sets one also checks that the other keeps its
// default.
struct StartCase {
  std::vector<std::string> args;
  std::int64_t port;
  std::string api;
};

// The port is checked as a number, not as a usable port, so -1 and 70000 are accepted. A leading
// zero means octal, which makes "010" 8. "-api=" supplies an empty value, unlike a bare "-api",
// which is an error.
TEST(CommandLine, AcceptedArgumentsGiveTheOptions) {
  const std::vector<StartCase> cases = {
      {{}, 1111, "http://localhost:8000"},
      {{"-port", "8080"}, 8080, "http://localhost:8000"},
      {{"-port=8080"}, 8080, "http://localhost:8000"},
      {{"--port", "8080"}, 8080, "http://localhost:8000"},
      {{"--port=8080"}, 8080, "http://localhost:8000"},
      {{"-api", "http://b:9/x"}, 1111, "http://b:9/x"},
      {{"--api=http://b:9/x=y"}, 1111, "http://b:9/x=y"},
      {{"-api="}, 1111, ""},
      {{"-port", "-1"}, -1, "http://localhost:8000"},
      {{"-port", "70000"}, 70000, "http://localhost:8000"},
      {{"-port", "010"}, 8, "http://localhost:8000"},
      {{"-port", "1", "-port", "2"}, 2, "http://localhost:8000"},
      // Parsing stops at the first non-option and after "--"; what follows is ignored.
      {{"-port", "1234", "extra", "-api", "x"}, 1234, "http://localhost:8000"},
      {{"-port", "1234", "--", "-api", "x"}, 1234, "http://localhost:8000"},
      {{"-", "-port", "5"}, 1111, "http://localhost:8000"},
      {{"extra", "-h"}, 1111, "http://localhost:8000"},
  };
  for (const StartCase &c : cases) {
    const ParsedCommandLine parsed = parse(c.args);
    // The assertion comes first because std::get throws when the variant holds the other type; the
    // printed arguments identify the failing row.
    ASSERT_TRUE(std::holds_alternative<Options>(parsed)) << ::testing::PrintToString(c.args);
    EXPECT_EQ(std::get<Options>(parsed).port, c.port) << ::testing::PrintToString(c.args);
    EXPECT_EQ(std::get<Options>(parsed).api, c.api) << ::testing::PrintToString(c.args);
  }
}

struct ErrorCase {
  std::vector<std::string> args;
  std::string first_line;
};

// "08080" fails because 8 is not an octal digit, and 9223372036854775808 is one more than the
// largest 64-bit signed value. The literal "\xff" stands apart from "80" because a hex escape
// would otherwise take in the digits that follow. Messages show the name with one dash even when
// two were typed.
TEST(CommandLine, ErrorsPrintTheirLineAndTheUsageWithStatusTwo) {
  const std::vector<ErrorCase> cases = {
      {{"-nope"}, "flag provided but not defined: -nope"},
      {{"--nope=1"}, "flag provided but not defined: -nope"},
      {{"-port"}, "flag needs an argument: -port"},
      {{"--api"}, "flag needs an argument: -api"},
      {{"---port=1"}, "bad flag syntax: ---port=1"},
      {{"-=1"}, "bad flag syntax: -=1"},
      {{"-port", "abc"}, "invalid value \"abc\" for flag -port: parse error"},
      {{"-port", "08080"}, "invalid value \"08080\" for flag -port: parse error"},
      {{"-port=9223372036854775808"},
       "invalid value \"9223372036854775808\" for flag -port: value out of range"},
      {{"-port", "8080\t\x01"}, "invalid value \"8080\\t\\x01\" for flag -port: parse error"},
      {{"-port", "\xff"
                 "80"},
       "invalid value \"\\xff80\" for flag -port: parse error"},
      {{"-port", "порт"}, "invalid value \"порт\" for flag -port: parse error"},
  };
  for (const ErrorCase &c : cases) {
    const ParsedCommandLine parsed = parse(c.args);
    ASSERT_TRUE(std::holds_alternative<EarlyExit>(parsed)) << c.first_line;
    const EarlyExit &exit = std::get<EarlyExit>(parsed);
    EXPECT_EQ(exit.status, 2);
    EXPECT_EQ(exit.output, c.first_line + "\n" + usage_text("kalvor"));
  }
}

// A valid option ahead of the flag does not change the result, and the value in "-h=1" is ignored.
TEST(CommandLine, HelpPrintsTheUsageWithStatusZero) {
  for (const char *flag : {"-h", "-help", "--help", "--h", "-h=1"}) {
    const ParsedCommandLine parsed = parse({"-port", "5", flag});
    ASSERT_TRUE(std::holds_alternative<EarlyExit>(parsed)) << flag;
    EXPECT_EQ(std::get<EarlyExit>(parsed).status, 0);
    EXPECT_EQ(std::get<EarlyExit>(parsed).output, usage_text("kalvor"));
  }
}

// The program name is printed as given, with its directory.
TEST(CommandLine, UsageListsBothOptionsWithTypesHelpAndDefaults) {
  EXPECT_EQ(usage_text("/opt/kalvor"),
            "Usage of /opt/kalvor:\n"
            "  -api string\n"
            "    \tbackend API URL to proxy /api requests (default \"http://localhost:8000\")\n"
            "  -port int\n"
            "    \tport to listen on (default 1111)\n");
}

} // namespace
} // namespace kalvor
