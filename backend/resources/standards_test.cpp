/*
 * Drives the standards routes through the API and checks status codes and JSON answers. Both tests
 * start from one complete record: the first takes it through creation, listing, change and
 * deletion, the second spoils one field at a time and expects that nothing was stored.
 */
#include "test_support.hpp"

namespace kalvor::backend::testing {
namespace {

namespace json = boost::json;

using StandardsTest = ApiTest;

json::object weight() {
  return json::parse(R"({"name": "Гиря 1 кг", "protocol_name": "Гиря F1", "registry_number":
      "12345-67", "range": "1 кг", "accuracy": "F1", "valid_until": "2027-06-30"})")
      .as_object();
}

TEST_F(StandardsTest, CreateUpdateDeleteAllAnswerJson) {
  auto created = call_json("POST", "/standards/", weight());
  ASSERT_EQ(created.status, 201);
  std::string id(body_of(created).at("id").as_string());
  // Whole objects are compared, so the listed record has to be the input plus its id, with no
  // further field.
  auto listed = body_of(call("GET", "/standards/")).at("standards").at(0).as_object();
  auto expected = weight();
  expected["id"] = id;
  EXPECT_EQ(listed, expected);

  auto changed = weight();
  changed["accuracy"] = "E2";
  auto updated = call_json("PATCH", "/standards/" + id, changed);
  EXPECT_EQ(updated.status, 200);
  EXPECT_TRUE(body_of(updated).is_object());
  EXPECT_EQ(body_of(call("GET", "/standards/")).at("standards").at(0).at("accuracy"), "E2");

  auto removed = call("DELETE", "/standards/" + id);
  EXPECT_EQ(removed.status, 200);
  EXPECT_EQ(body_of(removed), json::parse(R"({"success": true})"));
  // Once the record is gone, deleting or changing it answers 404 instead of repeating the success.
  EXPECT_EQ(call("DELETE", "/standards/" + id).status, 404);
  EXPECT_EQ(call_json("PATCH", "/standards/" + id, changed).status, 404);
}

TEST_F(StandardsTest, RefusesBadFields) {
  // 2027-02-30 has the right shape but is no calendar day, so checking the format alone would let
  // it through.
  const std::pair<const char *, json::value> cases[] = {
      {"valid_until", "30.06.2027"}, {"valid_until", "2027-02-30"}, {"name", ""}, {"range", 5}};
  for (const auto &[key, value] : cases) {
    auto body = weight();
    body[key] = value;
    auto response = call_json("POST", "/standards/", body);
    EXPECT_EQ(response.status, 400) << key;
    EXPECT_NE(message_of(response).find(key), std::string::npos);
  }
  EXPECT_TRUE(body_of(call("GET", "/standards/")).at("standards").as_array().empty());
}

} // namespace
} // namespace kalvor::backend::testing
