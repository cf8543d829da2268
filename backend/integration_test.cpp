// Walks one working day through the real program: seeded first start, administrator login,
// templates with groups, attributes, a file, sheets, conditions and a protocol, then a restart.

#include "store/store.hpp"
#include "test_http_client.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace kalvor::backend::testing {
namespace {

namespace json = boost::json;

std::string id_of(const HttpAnswer &answer, const char *key = "id") {
  return std::string(answer.json().at(key).as_string());
}

class IntegrationTest : public ::testing::Test {
protected:
  ~IntegrationTest() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path dir_ = make_temp_dir();
  std::filesystem::path db_ = dir_ / "store" / "kalvor.db";
  TestDatabase database_{db_};
  // Without it, a program on PostgreSQL would write its generated password beside the default
  // database, relative to the folder the tests run in.
  std::map<std::string, std::string> known_password_{{"KALVOR_ADMIN_PASSWORD", "пароль"}};
};

TEST_F(IntegrationTest, OneScenarioThroughEveryResource) {
  std::string template_id;
  {
    BackendProcess backend(database_, {"--seed", KALVOR_DEMO_SEED},
                           {{"KALVOR_ADMIN_PASSWORD", "пароль 1"}});
    HttpClient http(backend.port());

    auto labs = http.send("GET", "/laboratories/").json().at("laboratories").as_array();
    ASSERT_EQ(labs.size(), 1u);
    std::string lab(labs[0].at("id").as_string());
    auto attributes = http.send("GET", "/attributes/").json().at("attributes").as_array();
    ASSERT_EQ(attributes.size(), 2u);
    std::string register_number(attributes[1].at("id").as_string());
    ASSERT_EQ(http.send("GET", "/standards/").json().at("standards").as_array().size(), 3u);

    // The administrator logs in through our server, which forwards from the loopback.
    auto login = http.send_json("POST", "/auth/login", json::object{{"password", "пароль 1"}},
                                {{"X-Forwarded-For", "192.0.2.10"}});
    ASSERT_EQ(login.status, 200) << login.body;
    std::string cookie =
        login.headers["set-cookie"].substr(0, login.headers["set-cookie"].find(';'));
    std::map<std::string, std::string> admin{{"Cookie", cookie}};
    EXPECT_EQ(http.send("GET", "/auth/session", "", admin).json().at("admin"), true);

    std::string group = id_of(http.send_json("POST", "/groups/", json::object{{"name", "Весы"}}));
    template_id = id_of(http.send_json("POST", "/templates/",
                                       json::parse(R"({"name": "Весы ВК",
        "elements": {}, "group_id": ")" + group + R"(", "attributes": [{"attribute_id": ")" +
                                                   register_number +
                                                   R"(", "value": "12345-67"}]})")));
    auto elements = json::parse(R"({"name": "Весы ВК", "elements": {"e1": {"id": "e1",
        "type": "text", "targetCells": [{"sheet": "L", "cell": "B2"}], "order": 0}}})");
    EXPECT_EQ(http.send_json("PATCH", "/templates/" + template_id, elements).status, 403);
    EXPECT_EQ(http.send_json("PATCH", "/templates/" + template_id, elements, admin).status, 200);

    std::string xlsx = template_xlsx();
    auto uploaded = http.send(
        "POST", "/files/upload?template_id=" + template_id,
        multipart_body("KalvorBoundary", "file", "весы.xlsx", xlsx),
        {{"Content-Type", "multipart/form-data; boundary=KalvorBoundary"}, {"Cookie", cookie}});
    ASSERT_EQ(uploaded.status, 201) << uploaded.body;
    std::string file = id_of(uploaded, "file_id");
    EXPECT_EQ(http.send("GET", "/files/").json().at("files").at(0).at("size"),
              static_cast<std::int64_t>(xlsx.size()));
    EXPECT_TRUE(http.send("GET", "/files/" + file).json().at("file").at("cells").is_object());

    auto sheet = http.send_json("POST", "/sheets/",
                                json::parse(R"({"name": "R",
        "cells": {"A1": "Протокол", "A2": "A1:C3"}, "template_id": ")" +
                                            template_id + R"("})"),
                                admin);
    ASSERT_EQ(sheet.status, 201);
    EXPECT_EQ(http.send_json("PATCH", "/sheets/" + id_of(sheet),
                             json::parse(R"({"cells": {"A1": "Протокол 2"}})"), admin)
                  .status,
              200);

    auto day = json::parse(R"({"laboratory_id": ")" + lab + R"(", "measurement_date": "2025-03-05",
        "conditions": {"temperature": "21,5", "humidity": "45"}})");
    ASSERT_EQ(http.send_json("POST", "/daily-conditions/", day).status, 201);
    EXPECT_EQ(http.send_json("POST", "/daily-conditions/", day).status, 409);
    auto found = http.send("GET", "/daily-conditions/?laboratory_id=" + lab +
                                      "&start_date=2025-03-05&end_date=2025-03-05");
    EXPECT_EQ(found.json().at("daily_conditions").as_array().size(), 1u);

    auto protocol = http.send_json("POST", "/protocols/",
                                   json::parse(R"({"cells_to_update":
        {"B2": 12}, "file_id": ")" + file + R"(", "template_id": ")" +
                                               template_id + R"(", "print_area": ""})"));
    ASSERT_EQ(protocol.status, 200) << protocol.body;
    EXPECT_NE(protocol.headers["content-disposition"].find("filename="), std::string::npos);
    auto archived = http.send("GET", "/protocols/").json().at("protocols").as_array();
    ASSERT_EQ(archived.size(), 1u);
    EXPECT_EQ(
        http.send("GET", "/protocols/" + std::string(archived[0].at("id").as_string()) + "/file")
            .body,
        protocol.body);

    auto copy = http.send_json(
        "POST", "/templates/copy",
        json::parse(R"({"template_id": ")" + template_id +
                    R"(", "new_name": "Копия", "new_description": null, "new_attributes": null,
        "group_id": null, "copy_first_sheet_empty": false})"));
    ASSERT_EQ(copy.status, 201);
    EXPECT_EQ(http.send("DELETE", "/templates/" + id_of(copy, "new_template_id")).status, 200);
    EXPECT_EQ(http.send("DELETE", "/groups/" + group).status, 200);
    EXPECT_EQ(http.send("POST", "/auth/logout", "", admin).status, 200);
    EXPECT_EQ(http.send("GET", "/auth/session", "", admin).json().at("admin"), false);

    std::string log = backend.log();
    EXPECT_NE(log.find("GET /laboratories/ 200"), std::string::npos) << log;
    EXPECT_EQ(log.find("пароль 1"), std::string::npos);
  }
  // After a restart the records are there and the seed is not applied twice.
  BackendProcess again(database_, {"--seed", KALVOR_DEMO_SEED});
  HttpClient http(again.port());
  auto templates = http.send("GET", "/templates/").json().at("templates").as_array();
  ASSERT_EQ(templates.size(), 1u);
  EXPECT_EQ(templates[0].at("id"), template_id);
  EXPECT_EQ(templates[0].at("group_id"), nullptr);
  EXPECT_EQ(templates[0].at("attributes").at(0).at("value"), "12345-67");
  EXPECT_EQ(http.send("GET", "/laboratories/").json().at("laboratories").as_array().size(), 1u);
  // A clean stop on SIGTERM; under the sanitizers any report would make the status non-zero.
  EXPECT_EQ(again.stop(SIGTERM), 0) << again.log();
}

TEST_F(IntegrationTest, OversizedAndBrokenRequestsGetClearAnswers) {
  BackendProcess backend(database_, {}, known_password_);
  {
    HttpClient http(backend.port());
    auto huge = http.send_raw("POST /templates/ HTTP/1.1\r\nHost: x\r\nContent-Type: "
                              "application/json\r\nContent-Length: " +
                              std::to_string((8u << 20) + 1) + "\r\n\r\n" +
                              std::string((8u << 20) + 1, ' '));
    EXPECT_EQ(huge.status, 413);
    EXPECT_FALSE(huge.json().at("message").as_string().empty());
  }
  {
    HttpClient http(backend.port());
    auto huge = http.send_raw("POST /files/upload?template_id=1 HTTP/1.1\r\nHost: x\r\n"
                              "Content-Type: multipart/form-data; boundary=b\r\nContent-Length: " +
                              std::to_string((26u << 20)) + "\r\n\r\n");
    EXPECT_EQ(huge.status, 413);
  }
  {
    // A chunked body that grows past the limit is cut off as it arrives.
    HttpClient http(backend.port());
    std::string chunk(1u << 20, ' ');
    std::string request = "POST /groups/ HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                          "Transfer-Encoding: chunked\r\n\r\n";
    for (int i = 0; i < 9; ++i)
      request += "100000\r\n" + chunk + "\r\n";
    request += "0\r\n\r\n";
    EXPECT_EQ(http.send_raw(request).status, 413);
  }
  {
    HttpClient http(backend.port());
    EXPECT_EQ(http.send_raw("THIS IS NOT HTTP\r\n\r\n").status, 400);
  }
  HttpClient http(backend.port());
  const std::string body = R"({"name": "Группа"})";
  auto interim = http.send_raw("POST /groups/ HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\n"
                               "Content-Type: application/json\r\nContent-Length: " +
                               std::to_string(body.size()) + "\r\n\r\n");
  EXPECT_EQ(interim.status, 100);
  EXPECT_EQ(http.send_raw(body).status, 201);
  auto bad = http.send("POST", "/groups/", "{\"name\":", {{"Content-Type", "application/json"}});
  EXPECT_EQ(bad.status, 400);
  // The same connection stays usable after a refused request.
  EXPECT_EQ(http.send("GET", "/groups/").status, 200);
  EXPECT_EQ(http.send("GET", "/no/such/route").status, 404);
}

// A body we cannot frame must not be read as the next request: here it would delete the template.
TEST_F(IntegrationTest, BodiesOfOtherTransferCodingsAreNeverReadAsRequests) {
  BackendProcess backend(database_, {}, known_password_);
  std::string id = id_of(
      HttpClient(backend.port()).send_json("POST", "/templates/", json::object{{"name", "Весы"}}));
  const std::string smuggled = "DELETE /templates/" + id + " HTTP/1.1\r\nHost: x\r\n\r\n";
  const char *codings[] = {
      "Transfer-Encoding: xchunked\r\n",
      "Transfer-Encoding: chunked, gzip\r\n",
      "Transfer-Encoding: gzip, chunked\r\n",
      "Transfer-Encoding: identity\r\n",
      "Transfer-Encoding: chunked\r\nTransfer-Encoding: gzip\r\n",
      "Transfer-Encoding: chunked\r\nContent-Length: 5\r\n",
  };
  for (const char *coding : codings) {
    HttpClient http(backend.port());
    auto answer = http.send_raw(std::string("POST /groups/ HTTP/1.1\r\nHost: x\r\n") + coding +
                                "Content-Type: application/json\r\n\r\n" + smuggled);
    EXPECT_TRUE(answer.status == 501 || answer.status == 400) << coding << answer.status;
    EXPECT_EQ(answer.headers["connection"], "close") << coding;
    EXPECT_ANY_THROW(http.send("GET", "/groups/")) << coding;
  }
  HttpClient http(backend.port());
  EXPECT_EQ(http.send("GET", "/templates/" + id).status, 200);
  EXPECT_EQ(http.send_json("POST", "/groups/", json::object{{"name", "G"}}).status, 201);
  EXPECT_EQ(http.send_raw("POST /groups/ HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: Chunked\r\n"
                          "Content-Type: application/json\r\n\r\n"
                          "e\r\n{\"name\": \"G2\"}\r\n0\r\n\r\n")
                .status,
            201);
}

double cpu_seconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  // The fields after the command name, which is in parentheses and may hold spaces.
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::vector<std::string> values{std::istream_iterator<std::string>(fields), {}};
  // utime and stime are the 14th and 15th fields, the 12th and 13th after the name.
  return (std::stod(values.at(11)) + std::stod(values.at(12))) / sysconf(_SC_CLK_TCK);
}

// Out of descriptors, the program waits for connections to end instead of spinning on accept.
TEST_F(IntegrationTest, AcceptErrorsBackOffInsteadOfSpinning) {
  // UndefinedBehaviorSanitizer checks an object's type by writing its memory into a pipe, which it
  // cannot open while there are no descriptors left, and then reports a bad object. Its type checks
  // are built recoverable, so that here they report and go on instead of ending the program.
  const char *options = std::getenv("UBSAN_OPTIONS");
  auto environment = known_password_;
  environment["UBSAN_OPTIONS"] = std::string(options ? options : "") + ":halt_on_error=0";
  BackendProcess backend(database_, {}, environment);
  const pid_t pid = backend.pid();
  rlimit before{};
  ASSERT_EQ(prlimit(pid, RLIMIT_NOFILE, nullptr, &before), 0);
  auto open_files = std::distance(
      std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd"), {});
  rlimit tight = before;
  tight.rlim_cur = static_cast<rlim_t>(open_files) + 2;
  ASSERT_EQ(prlimit(pid, RLIMIT_NOFILE, &tight, nullptr), 0);
  // The kernel completes these connections; the program can take only two of them.
  std::vector<std::unique_ptr<HttpClient>> clients;
  for (int i = 0; i < 6; ++i)
    clients.push_back(std::make_unique<HttpClient>(backend.port()));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  double cpu_before = cpu_seconds(pid);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_LT(cpu_seconds(pid) - cpu_before, 0.3);
  ASSERT_EQ(prlimit(pid, RLIMIT_NOFILE, &before, nullptr), 0);
  clients.clear();
  try {
    HttpClient http(backend.port());
    EXPECT_EQ(http.send("GET", "/groups/").status, 200);
  } catch (const std::exception &error) {
    // A refused connection means the program died or lost its acceptor while out of descriptors.
    FAIL() << error.what() << "; kalvor-backend " << backend.state() << "; its log:\n"
           << backend.log();
  }
  EXPECT_NE(backend.log().find("accept failed: Too many open files; retrying in"),
            std::string::npos)
      << backend.log();
}

} // namespace
} // namespace kalvor::backend::testing

namespace kalvor::backend::testing {
namespace {

// The administrator's password is generated on a first start without KALVOR_ADMIN_PASSWORD and
// replaced with set-admin-password, which reads it from standard input.
TEST_F(IntegrationTest, GeneratedPasswordIsReplacedFromStandardInput) {
  // Beside a SQLite file; for PostgreSQL beside the default database, which is relative to the
  // folder the program runs in: here the test's.
  const auto password_file = testing_postgres() ? dir_ / "data" / "admin-password.txt"
                                                : db_.parent_path() / "admin-password.txt";
  std::string generated;
  {
    BackendProcess backend(database_, {}, {}, dir_);
    generated = read_binary(password_file);
    ASSERT_FALSE(generated.empty());
    generated.pop_back();
    EXPECT_EQ(backend.log().find(generated), std::string::npos);
    HttpClient http(backend.port());
    EXPECT_EQ(http.send_json("POST", "/auth/login", json::object{{"password", generated}}).status,
              200);
  }
  std::string command = "cd '" + dir_.string() + "' && printf 'новый пароль\\n' | " +
                        std::string(KALVOR_BACKEND_PATH) + " set-admin-password --db '" +
                        database_.location() + "' 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(password_file));

  BackendProcess backend(database_, {}, {}, dir_);
  HttpClient http(backend.port());
  EXPECT_EQ(http.send_json("POST", "/auth/login", json::object{{"password", generated}}).status,
            401);
  EXPECT_EQ(
      http.send_json("POST", "/auth/login", json::object{{"password", "новый пароль"}}).status,
      200);
}

TEST_F(IntegrationTest, AFaultySeedStopsTheFirstStartBeforeAnyDatabaseExists) {
  std::filesystem::create_directories(db_.parent_path());
  auto seed = dir_ / "seed.json";
  std::ofstream(seed) << R"({"standards": [{"name": "Гиря", "valid_until": "завтра"}]})";
  std::string command = std::string(KALVOR_BACKEND_PATH) + " --listen 127.0.0.1:0 --db '" +
                        database_.location() + "' --seed '" + seed.string() + "' 2>/dev/null";
  EXPECT_NE(std::system(command.c_str()), 0);
  if (testing_postgres())
    // The server's database exists before the start; it must still be without a schema.
    EXPECT_TRUE(Store(database_).is_new());
  else
    EXPECT_FALSE(std::filesystem::exists(db_));
}

} // namespace
} // namespace kalvor::backend::testing
