/*
 * Runs the laboratory and daily condition routes against a real database through the ApiTest
 * helpers. The fixture supplies a laboratory with two condition types and the JSON body for one
 * day, and the tests build on these. They check who may change laboratories, that a laboratory has
 * one record per day, also when two Api objects write at once, and which bad dates and references
 * are refused.
 */
#include "test_support.hpp"

#include <thread>

namespace kalvor::backend::testing {
namespace {

namespace json = boost::json;

class LaboratoriesTest : public ApiTest {
protected:
  // The second type comes without an id on purpose, so the API has to make one up.
  std::string laboratory() {
    return create("/laboratories/", json::parse(R"({"name": "Лаборатория массы",
        "condition_types": [{"id": "temperature", "name": "Температура", "unit": "°C"},
                            {"name": "Влажность", "unit": "%"}]})"));
  }
  // The arguments are pasted into JSON text unescaped, so they must not hold quotes or
  // backslashes.
  json::object day(const std::string &lab, const char *date, const char *temperature) {
    return json::parse(R"({"laboratory_id": ")" + lab + R"(", "measurement_date": ")" + date +
                       R"(", "conditions": {"temperature": ")" + temperature + R"("}})")
        .as_object();
  }
};

TEST_F(LaboratoriesTest, LaboratoryIsSetUpByTheAdministratorWithConditionTypes) {
  auto body = json::parse(R"({"name": "L", "condition_types": []})");
  // The body is valid, so the 403 can come only from the missing administrator rights.
  EXPECT_EQ(call_json("POST", "/laboratories/", body).status, 403);
  std::string id = laboratory();

  auto one = body_of(call("GET", "/laboratories/" + id)).at("laboratory").as_object();
  EXPECT_EQ(one.at("name"), "Лаборатория массы");
  const auto &types = one.at("condition_types").as_array();
  ASSERT_EQ(types.size(), 2u);
  EXPECT_EQ(types[0], json::parse(R"({"id": "temperature", "name": "Температура", "unit": "°C"})"));
  // The made-up id must be a text and must differ from the one that was given.
  EXPECT_TRUE(types[1].at("id").is_string());
  EXPECT_NE(types[1].at("id"), "temperature");
  EXPECT_EQ(body_of(call("GET", "/laboratories/")).at("laboratories").as_array().size(), 1u);
  EXPECT_EQ(call("GET", "/laboratories/999").status, 404);

  EXPECT_EQ(call_admin("PATCH", "/laboratories/" + id, json::object{{"name", "Новая"}}).status,
            200);
  EXPECT_EQ(body_of(call("GET", "/laboratories/" + id)).at("laboratory").at("name"), "Новая");
  EXPECT_EQ(call_json("DELETE", "/laboratories/" + id, nullptr).status, 403);
}

TEST_F(LaboratoriesTest, DailyConditionsAreOnePerLaboratoryAndDay) {
  std::string lab = laboratory();
  std::string other = laboratory();
  auto created = call_json("POST", "/daily-conditions/", day(lab, "2025-03-05", "21,5"));
  ASSERT_EQ(created.status, 201);
  std::string id(body_of(created).at("id").as_string());
  create("/daily-conditions/", day(lab, "2025-03-07", "20"));
  // The same date in another laboratory is no duplicate; create would not be the right call if a
  // 409 were expected here.
  create("/daily-conditions/", day(other, "2025-03-05", "19"));

  auto duplicate = call_json("POST", "/daily-conditions/", day(lab, "2025-03-05", "22"));
  EXPECT_EQ(duplicate.status, 409);
  EXPECT_FALSE(message_of(duplicate).empty());

  // Equal start and end dates must still find the record of that day, which shows that both bounds
  // are inclusive.
  auto found = body_of(call("GET", "/daily-conditions/?laboratory_id=" + lab +
                                       "&start_date=2025-03-05&end_date=2025-03-05"))
                   .at("daily_conditions")
                   .as_array();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].at("id"), id);
  EXPECT_EQ(found[0].at("conditions").at("temperature"), "21,5");
  EXPECT_EQ(body_of(call("GET", "/daily-conditions/")).at("daily_conditions").as_array().size(),
            3u);

  // Saving a record again under its own day must not count as a conflict with itself.
  auto patched = call_json("PATCH", "/daily-conditions/" + id, day(lab, "2025-03-05", "23"));
  EXPECT_EQ(patched.status, 200);
  EXPECT_EQ(body_of(patched).at("id"), id);
  auto record = body_of(call("GET", "/daily-conditions/" + id)).at("daily_condition");
  EXPECT_EQ(record.at("conditions").at("temperature"), "23");
  EXPECT_EQ(record.at("measurement_date"), "2025-03-05");
  // 2025-03-07 is already taken in this laboratory, so the move is refused, and the record must
  // read exactly as before.
  EXPECT_EQ(call_json("PATCH", "/daily-conditions/" + id, day(lab, "2025-03-07", "1")).status, 409);
  EXPECT_EQ(body_of(call("GET", "/daily-conditions/" + id)).at("daily_condition"), record);
  EXPECT_EQ(call("GET", "/daily-conditions/999").status, 404);

  // The administrator may delete laboratories, yet this one still has recorded days, hence 409 and
  // not 403.
  EXPECT_EQ(call_admin("DELETE", "/laboratories/" + lab, nullptr).status, 409);
}

// Two processes that share the database may save one day at the same moment: one record stays,
// and the other process is told that the day has its record.
TEST_F(LaboratoriesTest, TwoProcessesSavingOneDayAtOnceLeaveOneRecord) {
  std::string lab = laboratory();
  // A second Store on the same database stands for the other process; the two Api objects share
  // nothing but the stored data.
  Store other_store(database_.location());
  Api other(other_store, FileSettings{});
  constexpr int days = 10;
  // Pads the day to two digits: 3 gives "2025-04-03" and 10 gives "2025-04-10".
  auto date_of = [](int number) {
    return "2025-04-" + std::string(number < 10 ? "0" : "") + std::to_string(number);
  };
  // Both threads walk the same days in the same order, which makes them likely to meet on one.
  // Each fills its own vector, so the answers need no lock.
  auto save_every_day = [&](const Api &api, std::vector<Response> &answers) {
    for (int number = 1; number <= days; ++number) {
      Request request;
      request.method = "POST";
      request.path = "/daily-conditions/";
      request.headers = {{"content-type", "application/json"}};
      request.body = json::serialize(day(lab, date_of(number).c_str(), "20"));
      answers.push_back(api.handle(request));
    }
  };
  std::vector<Response> ours, theirs;
  std::thread first([&] { save_every_day(*api_, ours); });
  std::thread second([&] { save_every_day(other, theirs); });
  // Both threads must have ended before their answers are read.
  first.join();
  second.join();

  // The loop below indexes both vectors by day, so a wrong size has to stop the test here.
  ASSERT_EQ(ours.size(), static_cast<std::size_t>(days));
  ASSERT_EQ(theirs.size(), static_cast<std::size_t>(days));
  for (int i = 0; i < days; ++i) {
    // Either side may win a given day. The sum 201 + 409 = 610 holds whichever it is, and the side
    // without the 201 must carry the message about the taken day.
    const Response &refused = ours[i].status == 201 ? theirs[i] : ours[i];
    EXPECT_EQ(ours[i].status + theirs[i].status, 201 + 409) << date_of(i + 1);
    EXPECT_EQ(message_of(refused), "Для этой лаборатории на эту дату условия уже внесены")
        << date_of(i + 1);
  }
  auto records = body_of(call("GET", "/daily-conditions/?laboratory_id=" + lab));
  EXPECT_EQ(records.at("daily_conditions").as_array().size(), static_cast<std::size_t>(days));
}

TEST_F(LaboratoriesTest, RefusesBadDatesAndReferences) {
  std::string lab = laboratory();
  // February 30 has the right form but is no calendar day.
  EXPECT_EQ(call_json("POST", "/daily-conditions/", day(lab, "2025-02-30", "1")).status, 400);
  // The body is well formed here; it is the laboratory that does not exist, so the answer is 404.
  EXPECT_EQ(call_json("POST", "/daily-conditions/", day("999", "2025-02-03", "1")).status, 404);
  EXPECT_EQ(call("GET", "/daily-conditions/?start_date=05.03.2025").status, 400);
  // Two types sharing the id "t" must be refused as a whole request.
  auto duplicate_types = json::parse(R"({"name": "L", "condition_types": [{"id": "t", "name": "A"},
      {"id": "t", "name": "B"}]})");
  EXPECT_EQ(call_admin("POST", "/laboratories/", duplicate_types).status, 400);
}

} // namespace
} // namespace kalvor::backend::testing
