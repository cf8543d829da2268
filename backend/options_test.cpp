/*
 * Parses argument lists with parse_options and checks both outcomes: the Options fields that come
 * back and the OptionError thrown for malformed input. The first test covers an empty list, one
 * list that sets every value option, and the other two commands. The second sends a table of bad
 * lists through one assertion.
 */
#include "options.hpp"

#include <gtest/gtest.h>

namespace kalvor::backend {
namespace {

TEST(OptionsTest, DefaultsAndEveryOption) {
  Options defaults = parse_options({});
  EXPECT_EQ(defaults.command, Options::Command::serve);
  EXPECT_EQ(defaults.listen_host, "127.0.0.1");
  EXPECT_EQ(defaults.listen_port, 8000);
  EXPECT_EQ(defaults.db, "data/kalvor.db");
  // Each optional converts to bool, so a single one that is set fails the check.
  EXPECT_FALSE(defaults.seed || defaults.soffice || defaults.trusted_proxy);

  // Mixes the "--name value" and "--name=value" spellings. The brackets separate an IPv6 host from
  // its port, so "[::1]:0" must give "::1" and 0.
  Options all = parse_options({"--listen", "[::1]:0", "--db=x.db", "--seed", "s.json", "--soffice",
                               "/usr/bin/soffice", "--trusted-proxy", "10.0.0.2",
                               "--max-queued-requests=16"});
  EXPECT_EQ(all.listen_host, "::1");
  EXPECT_EQ(all.listen_port, 0);
  EXPECT_EQ(all.db, "x.db");
  EXPECT_EQ(all.seed, "s.json");
  EXPECT_EQ(all.soffice, "/usr/bin/soffice");
  EXPECT_EQ(all.trusted_proxy, "10.0.0.2");
  EXPECT_EQ(all.max_queued_requests, 16u);
  EXPECT_EQ(defaults.max_queued_requests, WorkerPool::default_queue_bound);

  // The command word comes before its options; the reverse order is refused in the next test.
  EXPECT_EQ(parse_options({"set-admin-password", "--db", "y.db"}).command,
            Options::Command::set_admin_password);
  EXPECT_EQ(parse_options({"-h"}).command, Options::Command::help);
}

TEST(OptionsTest, RefusesBadArguments) {
  // 99999 exceeds the 65535 that a 16-bit port can hold, and the twenty nines exceed the largest
  // 64-bit value.
  const std::vector<std::vector<std::string>> cases = {
      {"--listen"},
      {"--listen", "8000"},
      {"--listen", "host:99999"},
      {"--listen", ":80"},
      {"--listen", "host:8x"},
      {"--db", ""},
      {"--bogus"},
      {"--db", "a", "set-admin-password"},
      {"--trusted-proxy", "localhost"},
      {"--max-queued-requests", "0"},
      {"--max-queued-requests", "-1"},
      {"--max-queued-requests", "12x"},
      {"--max-queued-requests", ""},
      {"--max-queued-requests", "99999999999999999999"},
  };
  for (const auto &arguments : cases)
    EXPECT_THROW(parse_options(arguments), OptionError) << arguments[0];
}

} // namespace
} // namespace kalvor::backend
