/*
 * Drives the protocol routes end to end through the API fixture, then checks the table behind
 * them. The first fixture uploads a workbook and posts a request that must succeed, so each
 * refusal case has one deliberate fault. The second adds another template with its own file and
 * rewrites creation times in the store, which makes paging and date filters predictable. The last
 * test needs no server: it builds a database file with an older protocols table and lets Store
 * bring it up to date.
 */
#include "test_support.hpp"

#include "store/sqlite/database.hpp"

#include "auth/crypto.hpp"

#include <gmock/gmock.h>

#include <algorithm>

namespace kalvor::backend::testing {
namespace {

namespace json = boost::json;

class ProtocolsTest : public ApiTest {
protected:
  // Member initializers run in declaration order after the base fixture is built, so this id has
  // to stay declared before file_id_, whose upload uses it.
  std::string template_id_ = create("/templates/", json::object{{"name", "Манометр МП-100/2"}});
  std::string file_id_ = std::string(
      body_of(upload(template_id_, "t.xlsx", template_xlsx())).at("file_id").as_string());

  // A valid request whose four cells hold a number, a string, a boolean and a null. The archive
  // test expects a count of 4 from it, so adding or dropping a cell here changes that expectation
  // too.
  json::object request_body() {
    return json::parse(R"({"cells_to_update": {"B2": 7, "A3": "текст", "C3": false, "D4": null},
        "file_id": ")" +
                       file_id_ + R"(", "template_id": ")" + template_id_ +
                       R"(", "print_area": "A1:C4"})")
        .as_object();
  }
};

TEST_F(ProtocolsTest, ProducedProtocolIsAnsweredAsExcelAndArchived) {
  auto response = call_json("POST", "/protocols/", request_body());
  auto archive = body_of(call("GET", "/protocols/")).at("protocols").as_array();
  ASSERT_EQ(response.status, 200) << *response.body;
  EXPECT_EQ(response.content_type,
            "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
  // An .xlsx workbook is a ZIP container, and ZIP files begin with these two bytes.
  EXPECT_EQ(response.body->substr(0, 2), "PK");
  auto disposition = std::find_if(response.headers.begin(), response.headers.end(),
                                  [](const auto &h) { return h.first == "Content-Disposition"; });
  ASSERT_NE(disposition, response.headers.end());
  // ASCII name first, then the template's name with "/" made safe, percent-encoded as UTF-8.
  EXPECT_THAT(
      disposition->second,
      ::testing::MatchesRegex("attachment; filename=\"protocol-[0-9]+\\.xlsx\"; "
                              "filename\\*=UTF-8''%D0%9C%D0%B0%D0%BD%D0%BE%D0%BC%D0%B5%D1%82"
                              "%D1%80%20%D0%9C%D0%9F-100_2\\.xlsx"));
  ASSERT_EQ(archive.size(), 1u);
  const auto &record = archive[0].as_object();
  EXPECT_EQ(record.at("template_id"), template_id_);
  EXPECT_EQ(record.at("file_id"), file_id_);
  // The digest and the size are compared with the bytes the client received, so the archive must
  // describe exactly what was sent.
  EXPECT_EQ(record.at("sha256"), sha256_hex(*response.body));
  EXPECT_EQ(record.at("size"), static_cast<std::int64_t>(response.body->size()));
  EXPECT_EQ(record.at("template_name"), "Манометр МП-100/2");
  // B2, A3, C3 and D4: the null cell counts as well.
  EXPECT_EQ(record.at("cells"), 4);
  EXPECT_FALSE(record.contains("request"));
  std::string id(record.at("id").as_string());
  // A single record is the list record plus its request. Comparing whole objects makes the two
  // reads agree on every other field.
  auto full = record;
  full["request"] = request_body();
  EXPECT_EQ(body_of(call("GET", "/protocols/" + id)).at("protocol"), full);
  EXPECT_EQ(*call("GET", "/protocols/" + id + "/file").body, *response.body);

  // The archive keeps its protocols when their template is deleted.
  call("DELETE", "/templates/" + template_id_);
  EXPECT_EQ(call("GET", "/protocols/" + id).status, 200);
}

// Each case overwrites one key of a valid body, so the expected status comes from that key alone.
// Ids that match no record give 404, while a file that exists but belongs to a different template
// gives 400.
TEST_F(ProtocolsTest, RefusesMalformedRequestsAndForeignFiles) {
  std::string other = create("/templates/", json::object{{"name", "Other"}});
  struct Case {
    const char *name;
    const char *key;
    json::value value;
    int status;
  };
  const Case cases[] = {
      {"cells not an object", "cells_to_update", json::array{1}, 400},
      {"cell value an object", "cells_to_update", json::parse(R"({"A1": {"x": 1}})"), 400},
      {"cell address in lower case", "cells_to_update", json::parse(R"({"a1": 1})"), 400},
      {"print area without its end", "print_area", "A1:", 400},
      {"file id missing type", "file_id", json::array{}, 400},
      {"unknown file", "file_id", "999", 404},
      {"unknown template", "template_id", "999", 404},
      {"file of another template", "template_id", json::string(other), 400},
      {"print area an object", "print_area", json::object{}, 400},
  };
  for (const auto &c : cases) {
    auto body = request_body();
    body[c.key] = c.value;
    auto response = call_json("POST", "/protocols/", body);
    EXPECT_EQ(response.status, c.status) << c.name << ": " << *response.body;
    EXPECT_FALSE(message_of(response).empty()) << c.name;
  }
  // None of the refused requests may leave a row behind, which is also why id 1 is still unknown
  // here.
  EXPECT_TRUE(body_of(call("GET", "/protocols/")).at("protocols").as_array().empty());
  EXPECT_EQ(call("GET", "/protocols/1").status, 404);
  EXPECT_EQ(call("GET", "/protocols/1/file").status, 404);
}

class ProtocolArchiveTest : public ProtocolsTest {
protected:
  std::string other_template_ = create("/templates/", json::object{{"name", "Весы"}});
  std::string other_file_ = std::string(
      body_of(upload(other_template_, "t.xlsx", template_xlsx())).at("file_id").as_string());

  // Posts a protocol and returns its id, after replacing its creation time with the given one. The
  // id is read back as the highest in the table, which holds as long as nothing else inserts
  // between the two steps. The status is checked with EXPECT because GoogleTest's ASSERT macros
  // can't be used in a function that returns a value.
  std::string make_protocol(const std::string &template_id, const std::string &file_id,
                            const json::object &cells, const char *created_at) {
    auto body = json::object{{"cells_to_update", cells},
                             {"file_id", file_id},
                             {"template_id", template_id},
                             {"print_area", ""}};
    EXPECT_EQ(call_json("POST", "/protocols/", body).status, 200);
    std::int64_t id = store_->read([](Database &db) {
      auto newest = db.prepare("SELECT max(id) FROM protocols");
      newest.step();
      return newest.integer(0);
    });
    store_->write([&](Database &db) {
      db.prepare("UPDATE protocols SET created_at = ? WHERE id = ?")
          .bind(1, created_at)
          .bind(2, id)
          .run();
    });
    return std::to_string(id);
  }

  // Takes the query with its leading "?", or an empty string for the default page.
  json::object page(const std::string &query) {
    auto response = call("GET", "/protocols/" + query);
    EXPECT_EQ(response.status, 200) << query << ": " << *response.body;
    return body_of(response).as_object();
  }
};

// The rows are created oldest first, so position 4 in ids is the newest and leads the unfiltered
// list. Their times sit on both edges of 1 February, so an off-by-one in either date bound changes
// a result.
TEST_F(ProtocolArchiveTest, PagesAreNewestFirstFilteredAndCounted) {
  json::object one_cell{{"A1", 1}};
  std::vector<std::string> ids = {
      make_protocol(template_id_, file_id_, one_cell, "2025-01-31T23:59:59.999Z"),
      make_protocol(other_template_, other_file_, one_cell, "2025-02-01T00:00:00.000Z"),
      make_protocol(template_id_, file_id_, one_cell, "2025-02-01T23:59:59.999Z"),
      make_protocol(other_template_, other_file_, one_cell, "2025-02-02T00:00:00.000Z"),
      make_protocol(template_id_, file_id_, one_cell, "2025-03-01T10:00:00.000Z"),
  };
  struct Case {
    std::string query;
    std::vector<int> expected; // positions in ids
    std::int64_t total, limit, offset;
  };
  // Both dates are inclusive whole days: from and to set to 2025-02-01 keep positions 2 and 1, at
  // 23:59:59.999 and 00:00:00.000, and drop 3 and 0 just outside. The total counts what the
  // filters match before paging, so limit=2 with offset=2 lists two records of 5, and offset=5
  // lists none yet still reports 5. An unknown template gives an empty page, not an error.
  const Case cases[] = {
      {"", {4, 3, 2, 1, 0}, 5, 50, 0},
      {"?limit=2", {4, 3}, 5, 2, 0},
      {"?limit=2&offset=2", {2, 1}, 5, 2, 2},
      {"?offset=4", {0}, 5, 50, 4},
      {"?offset=5", {}, 5, 50, 5},
      {"?template_id=" + template_id_, {4, 2, 0}, 3, 50, 0},
      {"?template_id=" + template_id_ + "&limit=1&offset=1", {2}, 3, 1, 1},
      {"?from=2025-02-01&to=2025-02-01", {2, 1}, 2, 50, 0},
      {"?from=2025-02-01", {4, 3, 2, 1}, 4, 50, 0},
      {"?to=2025-01-31", {0}, 1, 50, 0},
      {"?template_id=" + other_template_ + "&from=2025-02-02&to=2025-12-31", {3}, 1, 50, 0},
      {"?from=2025-03-02", {}, 0, 50, 0},
      {"?template_id=999", {}, 0, 50, 0},
      {"?limit=200", {4, 3, 2, 1, 0}, 5, 200, 0},
  };
  // Positions are turned into ids and compared as sequences, so a wrong order fails just as a
  // wrong selection does.
  for (const auto &c : cases) {
    auto answer = page(c.query);
    std::vector<std::string> expected, listed;
    for (int position : c.expected)
      expected.push_back(ids[position]);
    for (const auto &record : answer.at("protocols").as_array())
      listed.emplace_back(record.at("id").as_string());
    EXPECT_EQ(listed, expected) << c.query;
    EXPECT_EQ(answer.at("total"), c.total) << c.query;
    EXPECT_EQ(answer.at("limit"), c.limit) << c.query;
    EXPECT_EQ(answer.at("offset"), c.offset) << c.query;
  }
  auto first = page("?limit=1").at("protocols").at(0).as_object();
  EXPECT_EQ(first.at("template_name"), "Манометр МП-100/2");
  EXPECT_EQ(first.at("created_at"), "2025-03-01T10:00:00.000Z");
}

// Each request holds 20 cells of 30,000 characters, about 600,000 in all, yet the list of three
// must fit in under 2,000 bytes. Only the cell count may show how big a protocol is.
TEST_F(ProtocolArchiveTest, ListOfLargeProtocolsCarriesNoBodies) {
  json::object cells;
  for (int row = 1; row <= 20; ++row)
    cells["A" + std::to_string(row)] = std::string(30000, 'x');
  for (int i = 0; i < 3; ++i)
    make_protocol(template_id_, file_id_, cells, "2025-01-01T00:00:00.000Z");
  auto response = call("GET", "/protocols/");
  EXPECT_LT(response.body->size(), 2000u);
  auto listed = body_of(response).at("protocols").as_array();
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0].at("cells"), 20);
  EXPECT_FALSE(listed[0].as_object().contains("request"));
}

// The message must contain the parameter's name in double quotes, so a client can tell which one
// to correct. The value 201 is one past the limit of 200 that the paging test accepts, 2025-02-30
// has the right form but is no calendar day, and the twenty-digit offset exceeds a 64-bit integer.
TEST_F(ProtocolArchiveTest, RefusesBadListParametersNamingThem) {
  const std::pair<const char *, const char *> cases[] = {
      {"limit=0", "limit"},
      {"limit=201", "limit"},
      {"limit=abc", "limit"},
      {"limit=-1", "limit"},
      {"limit=1.5", "limit"},
      {"limit=", "limit"},
      {"limit=+5", "limit"},
      {"offset=-1", "offset"},
      {"offset=x", "offset"},
      {"offset=99999999999999999999", "offset"},
      {"from=2025-02-30", "from"},
      {"from=2025-2-1", "from"},
      {"to=2025-02-01T00:00", "to"},
      {"to=", "to"},
      {"template_id=abc", "template_id"},
      {"template_id=-1", "template_id"},
  };
  for (const auto &[query, name] : cases) {
    auto response = call("GET", std::string("/protocols/?") + query);
    EXPECT_EQ(response.status, 400) << query;
    EXPECT_NE(message_of(response).find("\"" + std::string(name) + "\""), std::string::npos)
        << query << ": " << message_of(response);
  }
}

// The schema version that put the request and the file after the columns the list reads.
constexpr int protocols_reordered_version = 3;

// Builds the current schema, swaps in the older protocols table with one row, and sets the version
// back to 2 so that opening the Store migrates it again. The row must come through with its id and
// content unchanged and gain a cell count.
TEST(ProtocolArchiveMigration, KeepsEarlierProtocolsAndCountsTheirCells) {
  auto dir = make_temp_dir();
  auto path = (dir / "kalvor.db").string();
  {
    // The enclosing braces end this connection before Store opens the same file.
    SqliteConnection db(path);
    db.migrate();
    // The template and file rows go in first because the protocol row references them. That row is
    // inserted without column names, so its values must follow the order of the CREATE TABLE above
    // it.
    db.exec(R"sql(
DROP TABLE store_state;
DROP TABLE login_attempts;
INSERT INTO templates(id, name, created_at, updated_at) VALUES(1, 'T', '', '');
INSERT INTO files(id, template_id, name, content, size, cells, created_at, updated_at)
  VALUES(1, 1, 'f.xlsx', x'00', 1, '{}', '', '');
DROP TABLE protocols;
CREATE TABLE protocols (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  template_id INTEGER NOT NULL REFERENCES templates(id),
  file_id INTEGER NOT NULL REFERENCES files(id),
  request TEXT NOT NULL,
  sha256 TEXT NOT NULL,
  size INTEGER NOT NULL,
  content BLOB NOT NULL,
  created_at TEXT NOT NULL
);
INSERT INTO protocols VALUES(7, 1, 1, '{"cells_to_update": {"A1": 1, "B2": null, "C3": "x"}}',
  'abc', 2, x'0102', '2025-01-01T00:00:00.000Z');
)sql");
    db.exec("PRAGMA user_version=" + std::to_string(protocols_reordered_version - 1));
  }
  Store migrated(path);
  migrated.read([](Database &db) {
    auto row = db.prepare("SELECT id, cells, request, content, sha256, created_at FROM protocols");
    ASSERT_TRUE(row.step());
    EXPECT_EQ(row.integer(0), 7);
    // Counted from the stored request: A1, B2 and C3 make 3, the null included.
    EXPECT_EQ(row.integer(1), 3);
    EXPECT_EQ(row.text(2), R"({"cells_to_update": {"A1": 1, "B2": null, "C3": "x"}})");
    EXPECT_EQ(row.blob(3), "\x01\x02");
    EXPECT_EQ(row.text(4), "abc");
    EXPECT_EQ(row.text(5), "2025-01-01T00:00:00.000Z");
    std::vector<std::string> columns;
    // In each row of table_info, column 1 is the name. The two large values must come last, since
    // SQLite can then read the earlier columns without walking through them.
    auto info = db.prepare("PRAGMA table_info(protocols)");
    while (info.step())
      columns.push_back(info.text(1));
    EXPECT_EQ(std::vector<std::string>(columns.end() - 2, columns.end()),
              (std::vector<std::string>{"request", "content"}));
  });
  std::filesystem::remove_all(dir);
}

} // namespace
} // namespace kalvor::backend::testing
