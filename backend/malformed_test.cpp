#include "test_support.hpp"

namespace kalvor::backend::testing {
namespace {

namespace json = boost::json;

using MalformedTest = ApiTest;

// Every refused request answers JSON with a message and leaves the store as it was.
TEST_F(MalformedTest, RefusedRequestsAnswerJsonErrorsAndChangeNothing) {
  std::string id = create("/templates/", json::object{{"name", "T"}});
  std::string lab =
      create("/laboratories/", json::parse(R"({"name": "L", "condition_types": []})"));
  std::string standard = create("/standards/", json::object{{"name", "S"}});
  std::string group = create("/groups/", json::object{{"name", "G"}});
  auto before = *call("GET", "/templates/").body + *call("GET", "/groups/").body +
                *call("GET", "/standards/").body + *call("GET", "/laboratories/").body;

  // With the administrator's session, so that access checks never hide a validation error.
  const std::map<std::string, std::string> json_headers{{"content-type", "application/json"},
                                                        {"cookie", admin_cookie()}};
  const std::map<std::string, std::string> text{{"content-type", "text/plain"},
                                                {"cookie", admin_cookie()}};
  struct Case {
    const char *method;
    std::string path;
    std::string body;
    int status;
    std::map<std::string, std::string> headers = {};
  };
  json::object many_cells;
  for (int i = 0; i < 10001; ++i)
    many_cells["A" + std::to_string(i + 1)] = i;
  const Case cases[] = {
      {"POST", "/protocols/",
       json::serialize(
           json::object{{"cells_to_update", many_cells}, {"file_id", "1"}, {"template_id", id}}),
       413},
      {"POST", "/templates/", "{\"name\": ", 400},
      {"POST", "/templates/", "[1, 2]", 400},
      {"POST", "/templates/", "", 400},
      {"POST", "/templates/", R"({"name": "x"})", 415, text},
      {"POST", "/templates/", R"({"name": 5})", 400},
      {"POST", "/templates/", R"({"description": "no name"})", 400},
      {"POST", "/templates/", R"({"name": "x", "elements": [1]})", 400},
      {"POST", "/templates/", R"({"name": "x", "order": "1"})", 400},
      {"POST", "/templates/", R"({"name": "x", "group_id": true})", 400},
      {"POST", "/templates/", R"({"name": "x", "attributes": {"a": 1}})", 400},
      {"POST", "/templates/", R"({"name": "x", "attributes": [{"attribute_id": "1"}]})", 400},
      {"PATCH", "/templates/" + id, R"({"name": ""})", 400},
      {"PATCH", "/templates/" + id, R"({"description": 3})", 400},
      {"PATCH", "/templates/abc", R"({"name": "x"})", 404},
      {"POST", "/templates/copy", R"({"template_id": "x", "new_name": "c"})", 400},
      {"POST", "/templates/copy", R"({"template_id": ")" + id + R"(", "new_name": 1})", 400},
      {"POST", "/templates/copy",
       R"({"template_id": ")" + id + R"(", "new_name": "c", "copy_first_sheet_empty": "yes"})",
       400},
      {"PATCH", "/groups/" + group, R"({"name": null})", 400},
      {"POST", "/attributes/", R"({"name": "a", "is_required": "yes"})", 400},
      {"PATCH", "/standards/" + standard, R"({"accuracy": 1})", 400},
      {"POST", "/laboratories/", R"({"name": "L", "condition_types": [{"unit": "%"}]})", 400},
      {"POST", "/daily-conditions/",
       R"({"laboratory_id": ")" + lab + R"(", "measurement_date": "2025-01-01", "conditions": []})",
       400},
      {"POST", "/auth/login", R"({"password": 123})", 400},
      {"POST", "/templates/", R"({"name": "x", "order": 1e999})", 400},
      {"PATCH", "/templates/" + id, R"({"order": -1e999})", 400},
      {"PATCH", "/templates/" + id, R"({"elements": {"e": {"order": 1e400}}})", 400},
      {"POST", "/daily-conditions/",
       R"({"laboratory_id": ")" + lab +
           R"(", "measurement_date": "2025-01-02", "conditions": {"t": 1e999}})",
       400},
      {"POST", "/sheets/",
       R"({"name": "R", "template_id": ")" + id + R"(", "cells": {"A1": 1e999}})", 400},
      {"PATCH",
       "/templates/" + id,
       R"({"name": "x"})",
       412,
       {{"content-type", "application/json"}, {"if-match", "\"2000-01-01T00:00:00.000Z\""}}},
      {"POST", "/templates/abc/restore", "", 404},
      {"POST", "/templates/" + id + "/restore", "", 409},
      {"GET", "/protocols/?limit=abc", "", 400},
      {"GET", "/protocols/?offset=-5", "", 400},
      {"GET", "/protocols/?from=2025-13-01", "", 400},
      {"GET", "/protocols/?template_id=x", "", 400},
      {"GET", "/unknown/", "", 404},
      {"GET", "/templates/1/extra", "", 404},
      {"PUT", "/templates/" + id, R"({"name": "x"})", 405},
      {"DELETE", "/templates/", "", 405},
      {"GET", "/templates/99999999999999999999", "", 404},
      {"GET", "/templates/-1", "", 404},
  };
  for (const auto &c : cases) {
    auto response = call(c.method, c.path, c.body, c.headers.empty() ? json_headers : c.headers);
    EXPECT_EQ(response.status, c.status) << c.method << " " << c.path << " " << c.body;
    EXPECT_EQ(response.content_type, "application/json");
    auto answer = body_of(response);
    EXPECT_TRUE(answer.is_object() && answer.as_object().contains("message"))
        << c.method << " " << c.path;
  }
  auto after = *call("GET", "/templates/").body + *call("GET", "/groups/").body +
               *call("GET", "/standards/").body + *call("GET", "/laboratories/").body;
  EXPECT_EQ(after, before);
}

// A number beyond a double's range would be stored as an infinity, which no JSON answer can hold.
TEST_F(MalformedTest, NumbersBeyondADoubleAndTextsHoldingNulAreRefusedNamingTheField) {
  std::string id = create("/templates/", json::object{{"name", "T"}});
  struct Case {
    const char *method;
    std::string path;
    std::string body;
    std::string field;
  };
  const Case cases[] = {
      {"POST", "/templates/", R"({"name": "x", "order": 1e999})", "\"order\""},
      {"PATCH", "/templates/" + id, R"({"elements": {"e1": {"layout": {"x": [1, -1e999]}}}})",
       "\"elements.e1.layout.x[1]\""},
      {"POST", "/protocols/",
       R"({"cells_to_update": {"B2": 1e309}, "file_id": "1", "template_id": ")" + id + R"("})",
       "\"cells_to_update.B2\""},
      // No engine keeps U+0000 in a text as sent: PostgreSQL ends the text there.
      {"POST", "/groups/", R"({"name": "Весы\u0000 лишнее"})", "\"name\""},
      {"PATCH", "/templates/" + id,
       R"({"attributes": [{"attribute_id": "1", "value": "a\u0000"}]})", "\"attributes[0].value\""},
      {"PATCH", "/templates/" + id, R"({"elements": {"e\u0000": {}}})", "\"elements.e"},
  };
  for (const auto &c : cases) {
    auto response = call(c.method, c.path, c.body,
                         {{"content-type", "application/json"}, {"cookie", admin_cookie()}});
    EXPECT_EQ(response.status, 400) << c.body;
    EXPECT_NE(message_of(response).find(c.field), std::string::npos) << message_of(response);
  }
  // The largest finite numbers and integers too long for int64 still pass.
  EXPECT_EQ(call("PATCH", "/templates/" + id, R"({"order": 1.7976931348623157e308})").status, 200);
  EXPECT_EQ(
      call("PATCH", "/templates/" + id, R"({"order": 123456789012345678901234567890})").status,
      200);
  EXPECT_TRUE(body_of(call("GET", "/templates/")).is_object());
}

TEST_F(MalformedTest, ItemAndCollectionPathsWorkWithOrWithoutTrailingSlash) {
  std::string id = create("/templates", json::object{{"name", "T"}});
  for (const std::string &path : std::vector<std::string>{
           "/templates", "/templates/", "/templates/" + id, "/templates/" + id + "/"})
    EXPECT_EQ(call("GET", path).status, 200) << path;
}

} // namespace
} // namespace kalvor::backend::testing
