/*
 * Exercises the sheet routes as a plain client and as an administrator, covering access, partial
 * updates and the rule of one name per template. Refusals are followed by a read of the list,
 * which shows that nothing was stored or altered.
 */
#include "test_support.hpp"

namespace kalvor::backend::testing {
namespace {

namespace json = boost::json;

class SheetsTest : public ApiTest {
protected:
  std::string template_id_ = create("/templates/", json::object{{"name", "T"}});
  json::object sheet(const char *name) {
    return json::parse(R"({"name": ")" + std::string(name) +
                       R"(", "cells": {"B2": 1, "A1": "x"}, "template_id": ")" + template_id_ +
                       R"("})")
        .as_object();
  }
};

TEST_F(SheetsTest, AdministratorCreatesListsAndUpdatesSheets) {
  EXPECT_EQ(call_json("POST", "/sheets/", sheet("L")).status, 403);
  std::string id = create("/sheets/", sheet("L"));

  auto listed = body_of(call("GET", "/sheets/")).at("sheets").at(0).as_object();
  EXPECT_EQ(listed.at("id"), id);
  EXPECT_EQ(listed.at("name"), "L");
  // Compared as text because JSON objects compare equal whatever their key order, and B2 must stay
  // ahead of A1 as it was sent.
  EXPECT_EQ(json::serialize(listed.at("cells")), R"({"B2":1,"A1":"x"})");
  EXPECT_EQ(listed.at("template_id"), template_id_);

  // An empty object is a real value that clears the cells, while the name, absent from the body,
  // stays.
  auto cleared = json::object{{"cells", json::object{}}};
  EXPECT_EQ(call_json("PATCH", "/sheets/" + id, cleared).status, 403);
  EXPECT_EQ(call_admin("PATCH", "/sheets/" + id, cleared).status, 200);
  listed = body_of(call("GET", "/sheets")).at("sheets").at(0).as_object();
  EXPECT_EQ(listed.at("cells"), json::object{});
  EXPECT_EQ(listed.at("name"), "L");
}

TEST_F(SheetsTest, RefusesDuplicatesAndUnknownRecords) {
  create("/sheets/", sheet("L"));
  auto duplicate = call_admin("POST", "/sheets/", sheet("L"));
  EXPECT_EQ(duplicate.status, 409);
  std::string r = create("/sheets/", sheet("R"));
  EXPECT_EQ(call_admin("PATCH", "/sheets/" + r, json::object{{"name", "L"}}).status, 409);

  // The name is already used, but on another template; the unknown template decides, so the answer
  // is 404.
  auto orphan = sheet("L");
  orphan["template_id"] = "999";
  EXPECT_EQ(call_admin("POST", "/sheets/", orphan).status, 404);
  EXPECT_EQ(call_admin("PATCH", "/sheets/999", json::object{{"cells", json::object{}}}).status,
            404);
  auto list = body_of(call("GET", "/sheets/")).at("sheets").as_array();
  EXPECT_EQ(list.size(), 2u);
}

// A sheet keeps its name when it moves to another template, so the move is refused where that
// template already has the name; a refused change leaves the sheet as it was.
TEST_F(SheetsTest, MovingASheetKeepsOneNamePerTemplate) {
  std::string other = create("/templates/", json::object{{"name", "U"}});
  std::string l = create("/sheets/", sheet("L"));
  auto taken = sheet("R");
  taken["template_id"] = other;
  create("/sheets/", taken);

  // The cases run in turn on one sheet, so their order matters. Renaming L to its own name is no
  // conflict. Moving it as R fails because the other template has an R, but moving it as L
  // succeeds. The final rename to R is then refused, because the sheet now sits beside that R.
  const struct {
    const char *change;
    int status;
  } cases[] = {
      {R"({"name": "L"})", 200},          {R"({"template_id": "OTHER", "name": "R"})", 409},
      {R"({"template_id": "999"})", 404}, {R"({"template_id": "OTHER"})", 200},
      {R"({"name": "R"})", 409},
  };
  for (const auto &c : cases) {
    std::string change = c.change;
    // The other template's id is known only at run time, so it replaces the five-letter
    // placeholder.
    if (auto at = change.find("OTHER"); at != std::string::npos)
      change.replace(at, 5, other);
    EXPECT_EQ(call_admin("PATCH", "/sheets/" + l, json::parse(change)).status, c.status) << change;
  }

  // Only the successful move shows: same name and cells, new template.
  auto listed = body_of(call("GET", "/sheets/")).at("sheets").as_array();
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed.at(0).at("id"), l);
  EXPECT_EQ(listed.at(0).at("name"), "L");
  EXPECT_EQ(listed.at(0).at("template_id"), other);
  EXPECT_EQ(json::serialize(listed.at(0).at("cells")), R"({"B2":1,"A1":"x"})");
}

} // namespace
} // namespace kalvor::backend::testing
