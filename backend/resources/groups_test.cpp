/*
 * Drives the group routes through the ApiTest helpers and compares the status and JSON that come
 * back. The cases cover the order given to new groups, renaming, deleting a group that a template
 * still names, and requests that must be refused.
 */
#include "test_support.hpp"

namespace kalvor::backend::testing {
namespace {

namespace json = boost::json;

using GroupsTest = ApiTest;

TEST_F(GroupsTest, NewGroupsArePlacedLastAndRenamed) {
  std::string first = create("/groups/", json::object{{"name", "Первая"}});
  std::string second = create("/groups/", json::object{{"name", "Вторая"}});
  EXPECT_EQ(call_json("PATCH", "/groups/" + first, json::object{{"name", "Весы"}}).status, 200);

  // The rename must leave the first group at order 1, so the list still starts with it.
  auto groups = body_of(call("GET", "/groups/")).at("groups").as_array();
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0], json::parse(R"({"id": ")" + first + R"(", "name": "Весы", "order": 1})"));
  EXPECT_EQ(groups[1], json::parse(R"({"id": ")" + second + R"(", "name": "Вторая", "order": 2})"));
}

TEST_F(GroupsTest, DeletingAGroupKeepsItsTemplatesUngrouped) {
  std::string group = create("/groups/", json::object{{"name", "Г"}});
  std::string id = create("/templates/", json::object{{"name", "T"}, {"group_id", group}});
  auto response = call("DELETE", "/groups/" + group);
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(body_of(response), json::parse(R"({"success": true})"));
  auto stored = body_of(call("GET", "/templates/" + id)).at("template");
  // The template outlives its group: its group_id turns null instead of naming a deleted group.
  EXPECT_EQ(stored.at("group_id"), nullptr);
  EXPECT_TRUE(body_of(call("GET", "/groups/")).at("groups").as_array().empty());
}

TEST_F(GroupsTest, UnknownGroupsAnswer404) {
  EXPECT_EQ(call_json("PATCH", "/groups/42", json::object{{"name", "x"}}).status, 404);
  EXPECT_EQ(call("DELETE", "/groups/42").status, 404);
  // A segment that is no number answers like an unknown id, with 404 and not 400.
  EXPECT_EQ(call("DELETE", "/groups/abc").status, 404);
  auto blank = call_json("POST", "/groups/", json::object{{"name", "  "}});
  EXPECT_EQ(blank.status, 400);
}

} // namespace
} // namespace kalvor::backend::testing
