// What the real program holds while it answers large requests, read from /proc. The bounds are
// generous: the faults they catch took tens of times the request's size and kept it.

#include "store/store.hpp"
#include "test_http_client.hpp"
#include "test_support.hpp"

#include <test_packages.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

namespace kalvor::backend::testing {
namespace {

namespace json = boost::json;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif
// AddressSanitizer pads and shadows every block, which roughly doubles a peak.
constexpr double allocator_overhead = sanitized ? 2.0 : 1.0;
constexpr std::size_t mib = 1u << 20;

std::size_t status_field_bytes(pid_t pid, const std::string &name) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::stringstream text;
  text << status.rdbuf();
  std::smatch match;
  std::string all = text.str();
  if (!std::regex_search(all, match, std::regex(name + ":\\s+([0-9]+) kB")))
    throw std::runtime_error("no " + name + " in /proc/" + std::to_string(pid) + "/status");
  return std::stoull(match[1]) * 1024;
}

std::size_t resident(pid_t pid) { return status_field_bytes(pid, "VmRSS"); }
std::size_t peak(pid_t pid) { return status_field_bytes(pid, "VmHWM"); }
// Starts the peak afresh from what is resident now.
void reset_peak(pid_t pid) { std::ofstream("/proc/" + std::to_string(pid) + "/clear_refs") << "5"; }

class MemoryTest : public ::testing::Test {
protected:
  MemoryTest() {
    // Freed blocks held back to catch late uses would count in the peaks.
    const char *options = std::getenv("ASAN_OPTIONS");
    environment_["ASAN_OPTIONS"] = std::string(options ? options : "") + ":quarantine_size_mb=0";
    environment_["KALVOR_ADMIN_PASSWORD"] = "пароль";
  }
  ~MemoryTest() override { std::filesystem::remove_all(dir_); }

  std::map<std::string, std::string> login(HttpClient &http) {
    auto answer = http.send_json("POST", "/auth/login", json::object{{"password", "пароль"}});
    auto cookie = answer.headers["set-cookie"];
    return {{"Cookie", cookie.substr(0, cookie.find(';'))}};
  }

  HttpAnswer upload(HttpClient &http, const std::string &template_id, const std::string &xlsx) {
    auto headers = login(http);
    headers["Content-Type"] = "multipart/form-data; boundary=KalvorBoundary";
    return http.send("POST", "/files/upload?template_id=" + template_id,
                     multipart_body("KalvorBoundary", "file", "t.xlsx", xlsx), headers);
  }

  std::filesystem::path dir_ = make_temp_dir();
  TestDatabase database_{dir_ / "kalvor.db"};
  std::map<std::string, std::string> environment_;
};

std::string id_of(const HttpAnswer &answer, const char *key = "id") {
  return std::string(answer.json().at(key).as_string());
}

std::string protocol_body(const std::string &template_id, const std::string &file_id, int cells,
                          const std::string &text) {
  json::object values;
  for (int i = 0; i < cells; ++i)
    values[std::string(1, static_cast<char>('A' + i % 26)) + std::to_string(i / 26 + 1)] = text;
  return json::serialize(json::object{{"cells_to_update", std::move(values)},
                                      {"file_id", file_id},
                                      {"template_id", template_id},
                                      {"print_area", ""}});
}

TEST_F(MemoryTest, AProtocolRequestTakesAtMostTenTimesItsBodyAndGivesItBack) {
  BackendProcess backend(database_, {}, environment_);
  HttpClient http(backend.port());
  std::string template_id =
      id_of(http.send_json("POST", "/templates/", json::object{{"name", "Весы"}}));
  std::string file_id = id_of(upload(http, template_id, template_xlsx()), "file_id");
  const std::map<std::string, std::string> as_json{{"Content-Type", "application/json"}};

  // The most cells the form can send, each with a long text: some 7 MiB.
  const std::string largest = protocol_body(template_id, file_id, 10000, std::string(700, 'x'));
  auto before = resident(backend.pid());
  reset_peak(backend.pid());
  ASSERT_EQ(http.send("POST", "/protocols/", largest, as_json).status, 200);
  EXPECT_LT(peak(backend.pid()) - before, 10 * allocator_overhead * largest.size());

  // Many small cells are refused before they are read into a document.
  const std::string too_many = protocol_body(template_id, file_id, 600000, "");
  reset_peak(backend.pid());
  auto refused = http.send("POST", "/protocols/", too_many, as_json);
  EXPECT_EQ(refused.status, 413);
  EXPECT_NE(refused.json().at("message").as_string().find("10000"), std::string::npos);
  EXPECT_LT(peak(backend.pid()) - before, 10 * allocator_overhead * too_many.size());

  // Six clients at once, as when the memory used to stay taken for good.
  std::vector<std::thread> clients;
  for (int i = 0; i < 6; ++i)
    clients.emplace_back([&] {
      HttpClient client(backend.port());
      EXPECT_EQ(client.send("POST", "/protocols/", largest, as_json).status, 200);
    });
  for (auto &client : clients)
    client.join();
  // AddressSanitizer's allocator keeps freed blocks in caches of each thread, so only a build
  // without it shows what the program itself gives back.
  if (!sanitized)
    EXPECT_LT(resident(backend.pid()), before + 2 * largest.size());
}

std::string workbook_of_cells(int cells) {
  std::string rows;
  for (int row = 1, cell = 0; cell < cells; ++row) {
    rows += "<row r=\"" + std::to_string(row) + "\">";
    for (char column = 'A'; column <= 'Z' && cell < cells; ++column, ++cell)
      rows += "<c r=\"" + std::string(1, column) + std::to_string(row) + "\"><v>" +
              std::to_string(cell) + "</v></c>";
    rows += "</row>";
  }
  return xlsx::testing::make_workbook("<sheetData>" + rows + "</sheetData>");
}

TEST_F(MemoryTest, AnUploadedTemplateTakesAtMost200MegabytesUpToItsCellLimit) {
  BackendProcess backend(database_, {}, environment_);
  HttpClient http(backend.port());
  std::string template_id =
      id_of(http.send_json("POST", "/templates/", json::object{{"name", "Весы"}}));
  auto before = resident(backend.pid());
  struct Case {
    int cells;
    int status;
  };
  for (auto [cells, status] : {Case{200000, 201}, Case{1000000, 413}}) {
    std::string xlsx = workbook_of_cells(cells);
    reset_peak(backend.pid());
    auto answer = upload(http, template_id, xlsx);
    EXPECT_EQ(answer.status, status) << cells;
    EXPECT_LT(peak(backend.pid()) - before, 200 * mib) << cells;
    if (status == 413)
      EXPECT_NE(answer.json().at("message").as_string().find("ячеек"), std::string::npos);
  }
}

// Written straight into the store, so that the program only reads them.
void store_templates(const std::string &db, int count) {
  Store store(db);
  json::object elements;
  for (int e = 0; e < 20; ++e)
    elements["e" + std::to_string(e)] = json::parse(
        R"({"type": "text", "label": "Поле", "targetCells": [{"sheet": "L", "cell": "B2"}],
            "order": 1, "layout": {"x": 50, "y": 50, "width": 300, "height": 80, "zIndex": 1}})");
  std::string text = json::serialize(elements);
  store.write([&](Database &db) {
    for (int t = 0; t < count; ++t)
      db.prepare(R"(INSERT INTO templates(name, elements, "order", created_at, updated_at)
                    VALUES(?, ?, ?, '2025-01-01T00:00:00.000Z', '2025-01-01T00:00:00.000Z'))")
          .bind(1, "Шаблон " + std::to_string(t))
          .bind(2, text)
          .bind(3, std::int64_t{t})
          .run();
  });
}

TEST_F(MemoryTest, TheTemplateListTakesLessThanTwiceItsSize) {
  store_templates(database_, 1500);
  BackendProcess backend(database_, {}, environment_);
  HttpClient http(backend.port());
  auto before = resident(backend.pid());
  reset_peak(backend.pid());
  auto size = http.send("GET", "/templates/").body.size();
  ASSERT_GT(size, 4 * mib);
  // Beyond the answer itself, a few megabytes go to the database's page cache.
  EXPECT_LT(peak(backend.pid()) - before, 2 * allocator_overhead * size + 8 * mib);
  // A write makes the next list build a new copy; the old one goes first.
  ASSERT_EQ(http.send_json("POST", "/groups/", json::object{{"name", "Весы"}}).status, 201);
  reset_peak(backend.pid());
  EXPECT_EQ(http.send("GET", "/templates/").body.size(), size);
  EXPECT_LT(peak(backend.pid()) - before, 2 * allocator_overhead * size + 8 * mib);
}

} // namespace
} // namespace kalvor::backend::testing
