/*
 * Applies the bundled demo seed and checks the result through the public routes, then feeds in
 * faulty seeds and expects an exception with nothing stored.
 */
#include "test_support.hpp"

#include "resources/seed.hpp"

namespace kalvor::backend::testing {
namespace {

namespace json = boost::json;

class SeedTest : public ApiTest {};

TEST_F(SeedTest, DemoSeedGivesALaboratoryTwoAttributesAndThreeStandards) {
  // The path starts from this source file and leads to backend/seed/demo.json.
  apply_seed(*store_, read_seed(std::filesystem::path(__FILE__).parent_path().parent_path() /
                                "seed" / "demo.json"));
  auto labs = body_of(call("GET", "/laboratories/")).at("laboratories").as_array();
  ASSERT_EQ(labs.size(), 1u);
  std::vector<std::string> units;
  for (const auto &type : labs[0].at("condition_types").as_array())
    units.emplace_back(type.at("unit").as_string());
  EXPECT_EQ(units, (std::vector<std::string>{"°C", "%", "кПа"}));
  auto attributes = body_of(call("GET", "/attributes/")).at("attributes").as_array();
  ASSERT_EQ(attributes.size(), 2u);
  EXPECT_EQ(attributes[0].at("name"), "Тип прибора");
  EXPECT_EQ(attributes[1].at("is_required"), true);
  EXPECT_EQ(body_of(call("GET", "/standards/")).at("standards").as_array().size(), 3u);
}

// Attributes are inserted before standards, so the valid attribute is already written when the bad
// date throws. The empty list shows that it was rolled back.
TEST_F(SeedTest, AFaultySeedStoresNothing) {
  auto seed = json::parse(R"({"attributes": [{"name": "ok"}],
                              "standards": [{"name": "s", "valid_until": "tomorrow"}]})");
  EXPECT_THROW(apply_seed(*store_, seed.as_object()), ApiError);
  EXPECT_TRUE(body_of(call("GET", "/attributes/")).at("attributes").as_array().empty());
  auto path = dir_ / "broken.json";
  // The temporary stream closes at the end of this statement, so the text is on disk before
  // read_seed opens the file.
  std::ofstream(path) << "{not json";
  EXPECT_THROW(read_seed(path.string()), std::runtime_error);
  EXPECT_THROW(read_seed((dir_ / "missing.json").string()), std::runtime_error);
}

} // namespace
} // namespace kalvor::backend::testing
