/*
 * Tests the attribute routes through the API: listing and creating without a session, then
 * changing and deleting as administrator, with the effect on a template that holds a value.
 */
#include "test_support.hpp"

namespace kalvor::backend::testing {
namespace {

namespace json = boost::json;

using AttributesTest = ApiTest;

TEST_F(AttributesTest, AnyoneListsAndCreatesDefinitions) {
  auto created = call_json("POST", "/attributes/",
                           json::object{{"name", "Номер в госреестре"}, {"is_required", true}});
  ASSERT_EQ(created.status, 201);
  call_json("POST", "/attributes/", json::object{{"name", "Тип прибора"}});
  auto list = body_of(call("GET", "/attributes/")).at("attributes").as_array();
  ASSERT_EQ(list.size(), 2u);
  // The id is serialised together with its quotes, so the whole object is compared and an extra or
  // missing field fails the test.
  EXPECT_EQ(list[0], json::parse(R"({"id": )" + json::serialize(body_of(created).at("id")) +
                                 R"(, "name": "Номер в госреестре", "is_required": true})"));
  // The second definition was sent without is_required.
  EXPECT_EQ(list[1].at("is_required"), false);
}

TEST_F(AttributesTest, ChangingAndDeletingNeedTheAdministrator) {
  std::string id = create("/attributes/", json::object{{"name", "Тип"}});
  // The template holds a value of the attribute, so a rename and a deletion can both be observed
  // through it.
  std::string template_id = create("/templates/", json::parse(R"({"name": "T",
      "attributes": [{"attribute_id": ")" + id + R"(", "value": "v"}]})"));

  auto patch = json::object{{"name", "Тип прибора"}};
  EXPECT_EQ(call_json("PATCH", "/attributes/" + id, patch).status, 403);
  EXPECT_EQ(call("DELETE", "/attributes/" + id).status, 403);

  // Succeeds only if the refused DELETE above left the attribute in place.
  EXPECT_EQ(call_admin("PATCH", "/attributes/" + id, patch).status, 200);
  auto value =
      body_of(call("GET", "/templates/" + template_id)).at("template").at("attributes").at(0);
  EXPECT_EQ(value.at("attribute_name"), "Тип прибора");

  EXPECT_EQ(call_admin("DELETE", "/attributes/" + id, nullptr).status, 200);
  EXPECT_TRUE(body_of(call("GET", "/attributes/")).at("attributes").as_array().empty());
  EXPECT_TRUE(body_of(call("GET", "/templates/" + template_id))
                  .at("template")
                  .at("attributes")
                  .as_array()
                  .empty());
  // Deleting the same id again finds nothing, so it answers 404 and not a second success.
  EXPECT_EQ(call_admin("DELETE", "/attributes/" + id, nullptr).status, 404);
}

} // namespace
} // namespace kalvor::backend::testing
