#pragma once
// In-process tests of the API: a fresh database in a temporary folder and requests handed to the
// Api directly, without the network.

#include "http/types.hpp"
#include "resources/api.hpp"
#include "store/store.hpp"

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include <concepts>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

// Lets tests compare a JSON value with an id held as std::string; found by argument lookup.
namespace boost::json {
template <class Text>
requires std::same_as<Text, std::string>
bool operator==(const value &json, const Text &text) {
  return json.is_string() && json.as_string() == text;
}
} // namespace boost::json

namespace kalvor::backend::testing {

std::filesystem::path make_temp_dir();
std::string read_binary(const std::filesystem::path &path);
// The small .xlsx workbook kept beside the tests.
std::string template_xlsx();

// The database a test stores to: a SQLite file in the test's folder, or, when
// KALVOR_TEST_POSTGRES_URL names a PostgreSQL server, a new database on it, dropped at the end.
class TestDatabase {
public:
  explicit TestDatabase(const std::filesystem::path &sqlite_file);
  ~TestDatabase();
  TestDatabase(const TestDatabase &) = delete;
  TestDatabase &operator=(const TestDatabase &) = delete;

  // A file path or a postgresql:// URL, as --db takes it.
  const std::string &location() const { return location_; }
  operator const std::string &() const { return location_; }

private:
  std::string location_;
  std::string postgres_name_;
};

// True when the tests run against PostgreSQL; tests of the SQLite file itself skip then.
bool testing_postgres();

class ApiTest : public ::testing::Test {
protected:
  ApiTest();
  ~ApiTest() override;

  Response call(const std::string &method, const std::string &target, const std::string &body = "",
                std::map<std::string, std::string> headers = {
                    {"content-type", "application/json"}});
  Response call_json(const std::string &method, const std::string &target,
                     const boost::json::value &body);
  // Like call_json, with the administrator's session cookie.
  Response call_admin(const std::string &method, const std::string &target,
                      const boost::json::value &body);
  Response upload(const std::string &template_id, const std::string &filename,
                  const std::string &content, bool as_admin = true);

  // Stores a password with a light hash so that logins in tests stay quick, logs in once per
  // test and returns the "Cookie" header value.
  std::string admin_cookie();

  // Creates a record through the API and returns its id.
  std::string create(const std::string &collection, const boost::json::value &body);

  std::filesystem::path dir_;
  TestDatabase database_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<Api> api_;

private:
  std::string cookie_;
};

boost::json::value body_of(const Response &response);
std::string message_of(const Response &response);
std::string multipart_body(const std::string &boundary, const std::string &name,
                           const std::string &filename, const std::string &content);

inline constexpr const char *test_password = "correct horse";

} // namespace kalvor::backend::testing
