/*
 * Gives each API test a fresh store and hands its requests to the Api object without a socket. The
 * fixture makes a temporary folder, then the database, the Store and the Api, each built on the
 * one before. The other request helpers add a JSON body, a cookie or a multipart body and go
 * through call(). KALVOR_TEST_POSTGRES_URL decides whether TestDatabase passes on the SQLite path
 * or creates a PostgreSQL database.
 */
#include "test_support.hpp"

#include "auth/crypto.hpp"
#include "http/server.hpp"

#ifdef KALVOR_WITH_POSTGRES
#include "store/postgres/database.hpp"
#endif
#include "store/settings.hpp"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

namespace kalvor::backend::testing {

namespace json = boost::json;

// mkdtemp creates the folder and writes its real name over the X's in `pattern`, which is why that
// string is returned. Removing the folder is left to the caller.
std::filesystem::path make_temp_dir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kalvor-test-XXXXXX").string();
  if (!mkdtemp(pattern.data()))
    throw std::runtime_error("cannot create a temporary folder");
  return pattern;
}

// A file that cannot be opened gives an empty string, not an error.
std::string read_binary(const std::filesystem::path &path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string template_xlsx() {
  // Found from this source file's path, as the compiler was given it, and not from a path relative
  // to the test program.
  return read_binary(std::filesystem::path(__FILE__).parent_path() / "testdata" / "template.xlsx");
}

namespace {

std::optional<std::string> postgres_server() {
  const char *url = std::getenv("KALVOR_TEST_POSTGRES_URL");
  // A variable that is set but empty counts as not set.
  return url && *url ? std::optional<std::string>(url) : std::nullopt;
}

// The server's URL with another database name in place of its own.
std::string with_database(const std::string &server, const std::string &name) {
  auto path = server.find('/', server.find("://") + 3);
  return server.substr(0, path) + "/" + name;
}

} // namespace

bool testing_postgres() { return postgres_server().has_value(); }

TestDatabase::TestDatabase(const std::filesystem::path &sqlite_file)
    : location_(sqlite_file.string()) {
  // Without a server location_ stays the SQLite file and postgres_name_ stays empty, which tells
  // the destructor that there is nothing to drop.
  auto server = postgres_server();
  if (!server)
    return;
#ifdef KALVOR_WITH_POSTGRES
  static std::atomic<int> created{0};
  // The process id keeps test programs running at once apart, the counter the databases within
  // one: kalvor_test_4711_1, then kalvor_test_4711_2. The name holds only letters, digits and
  // underscores, so it can stand unquoted in the SQL.
  postgres_name_ = "kalvor_test_" + std::to_string(getpid()) + "_" + std::to_string(++created);
  PostgresConnection(*server).exec("CREATE DATABASE " + postgres_name_);
  location_ = with_database(*server, postgres_name_);
#else
  throw std::runtime_error("KALVOR_TEST_POSTGRES_URL is set, but this build has no PostgreSQL");
#endif
}

TestDatabase::~TestDatabase() {
  if (postgres_name_.empty())
    return;
#ifdef KALVOR_WITH_POSTGRES
  // An exception leaving a destructor would end the whole test program, so a failed drop is only
  // reported.
  try {
    // Connects through the server's own URL, since PostgreSQL does not drop the database a
    // connection is using. FORCE ends sessions still open on it.
    PostgresConnection(*postgres_server())
        .exec("DROP DATABASE " + postgres_name_ + " WITH (FORCE)");
  } catch (const std::exception &error) {
    std::cerr << "could not drop the test database " << postgres_name_ << ": " << error.what()
              << "\n";
  }
#endif
}

ApiTest::ApiTest()
    : dir_(make_temp_dir()), database_(dir_ / "kalvor.db"),
      store_(std::make_unique<Store>(database_.location())),
      api_(std::make_unique<Api>(*store_, FileSettings{})) {}

// The Api was built on the Store, so it goes first, and the folder goes once the Store has let go
// of its files. database_ is destroyed after this body, so a PostgreSQL database is dropped with
// the Store already gone.
ApiTest::~ApiTest() {
  api_.reset();
  store_.reset();
  std::filesystem::remove_all(dir_);
}

Response ApiTest::call(const std::string &method, const std::string &target,
                       const std::string &body, std::map<std::string, std::string> headers) {
  Request request;
  request.method = method;
  // "/files/upload?template_id=7" becomes the path "/files/upload" and the query "template_id=7".
  // Without a question mark the whole target is the path.
  auto question = target.find('?');
  request.path = target.substr(0, question);
  if (question != std::string::npos)
    request.query = parse_query(target.substr(question + 1));
  request.headers = std::move(headers);
  request.body = body;
  request.peer = "127.0.0.1";
  return api_->handle(request);
}

Response ApiTest::call_json(const std::string &method, const std::string &target,
                            const json::value &body) {
  return call(method, target, json::serialize(body));
}

Response ApiTest::call_admin(const std::string &method, const std::string &target,
                             const json::value &body) {
  return call(method, target, json::serialize(body),
              {{"content-type", "application/json"}, {"cookie", admin_cookie()}});
}

// The boundary in the header must match the one given to multipart_body and must not occur in
// `content`. `template_id` goes into the query unescaped.
Response ApiTest::upload(const std::string &template_id, const std::string &filename,
                         const std::string &content, bool as_admin) {
  std::map<std::string, std::string> headers{{"content-type", "multipart/form-data; boundary=XyZ"}};
  if (as_admin)
    headers["cookie"] = admin_cookie();
  return call("POST", "/files/upload?template_id=" + template_id,
              multipart_body("XyZ", "file", filename, content), headers);
}

std::string ApiTest::admin_cookie() {
  if (!cookie_.empty())
    return cookie_;
  // The hash must be stored before the login below, which checks the password against it.
  store_->write([](Database &db) {
    SettingsRepository(db).replace_admin_password_hash(hash_password(test_password, 1000));
  });
  auto response = call_json("POST", "/auth/login", json::object{{"password", test_password}});
  // EXPECT_EQ does not stop the test: after a failed login that sets no cookie, cookie_ stays
  // empty and the next call tries again.
  EXPECT_EQ(response.status, 200) << *response.body;
  for (const auto &[name, value] : response.headers)
    if (name == "Set-Cookie")
      cookie_ = value.substr(0, value.find(';'));
  return cookie_;
}

std::string ApiTest::create(const std::string &collection, const json::value &body) {
  auto response = call_admin("POST", collection, body);
  EXPECT_EQ(response.status, 201) << collection << ": " << *response.body;
  // A refused creation fails the check above, and then at() or as_string() throws if the answer
  // has no string id.
  return std::string(body_of(response).at("id").as_string());
}

json::value body_of(const Response &response) { return json::parse(*response.body); }

std::string message_of(const Response &response) {
  return std::string(body_of(response).at("message").as_string());
}

std::string multipart_body(const std::string &boundary, const std::string &name,
                           const std::string &filename, const std::string &content) {
  // The line break after the content belongs to the closing delimiter, not to the file, so the
  // content arrives byte for byte. The final "--" marks the last part.
  return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name +
         "\"; filename=\"" + filename + "\"\r\nContent-Type: application/octet-stream\r\n\r\n" +
         content + "\r\n--" + boundary + "--\r\n";
}

} // namespace kalvor::backend::testing
