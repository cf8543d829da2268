/*
 * Checks on parsed JSON alone, with no store or server, how older elements are normalised and when
 * two forms count as the same.
 */
#include "resources/elements.hpp"

#include <gtest/gtest.h>

namespace kalvor::backend {
namespace {

namespace json = boost::json;

TEST(NormaliseElementTest, OlderSingleCellFormBecomesTheHeldForm) {
  // Each pair holds a stored element and its expected form. Order -4 shows the signs at work: the
  // remainder is -1, so x = 50 - 320 = -270, and -4/3 rounds down to -2, so y = 50 - 200 = -150.
  // The last pair has a targetCells list, so no order or layout is added.
  const std::pair<const char *, const char *> cases[] = {
      {R"({"id": "a", "type": "text", "targetCell": "C5"})",
       R"({"id": "a", "type": "text", "targetCell": "C5",
           "targetCells": [{"sheet": "Report", "cell": "C5", "displayName": "Ячейка C5"}],
           "order": 0, "layout": {"x": 50, "y": 50, "width": 300, "height": 80, "zIndex": 1}})"},
      {R"({"id": "a", "targetCell": "c5", "order": 4})",
       R"({"id": "a", "targetCell": "c5", "targetCells": [], "order": 4,
           "layout": {"x": 370, "y": 150, "width": 300, "height": 80, "zIndex": 1}})"},
      {R"({"id": "a", "targetCell": "L!C5", "order": null, "layout": {"x": 1}})",
       R"({"id": "a", "targetCell": "L!C5", "targetCells": [], "order": 0, "layout": {"x": 1}})"},
      {R"({"id": "a", "targetCell": "A1", "order": -4, "layout": null})",
       R"({"id": "a", "targetCell": "A1", "order": -4,
           "targetCells": [{"sheet": "Report", "cell": "A1", "displayName": "Ячейка A1"}],
           "layout": {"x": -270, "y": -150, "width": 300, "height": 80, "zIndex": 1}})"},
      {R"({"id": "a", "targetCells": []})", R"({"id": "a", "targetCells": []})"},
  };
  // JSON objects compare without regard to key order, so the expected texts may list their keys
  // differently.
  for (const auto &[stored, held] : cases)
    EXPECT_EQ(normalise_element(json::parse(stored)), json::parse(held)) << stored;
}

TEST(SameElementsTest, IgnoresKeyOrderAndTheOlderForm) {
  auto stored = json::parse(R"({"a": {"id": "a", "targetCells": [], "x": 1, "y": 2},
                                "b": {"id": "b", "targetCell": "B2"}})");
  // Keys are swapped at both levels, and "b" is still in the older form, which is accepted as it
  // stands.
  auto reordered = json::parse(R"({"b": {"id": "b", "targetCell": "B2"},
                                   "a": {"y": 2, "x": 1, "targetCells": [], "id": "a"}})");
  EXPECT_TRUE(same_elements(&stored, reordered));
  auto normalised = reordered;
  // Now "b" comes in the normalised form while the stored one remains old.
  normalised.as_object()["b"] = normalise_element(stored.at("b"));
  EXPECT_TRUE(same_elements(&stored, normalised));

  auto changed = reordered;
  changed.as_object()["a"].as_object()["x"] = 5;
  EXPECT_FALSE(same_elements(&stored, changed));
  auto fewer = json::parse(R"({"a": {"id": "a", "targetCells": [], "x": 1, "y": 2}})");
  // The remaining element is equal, so the difference in size decides.
  EXPECT_FALSE(same_elements(&stored, fewer));

  // A null pointer stands for a missing elements object, while null_stored below is a JSON null
  // that is present.
  EXPECT_TRUE(same_elements(nullptr, json::object{}));
  json::value null_stored = nullptr;
  EXPECT_TRUE(same_elements(&null_stored, nullptr));
  EXPECT_FALSE(same_elements(&null_stored, reordered));
}

} // namespace
} // namespace kalvor::backend
