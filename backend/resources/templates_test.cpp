/*
 * Exercises the template routes through the API and reads the results back the same way, going to
 * SQL directly only to plant times or marks that requests would not give. The fixture adds two
 * shortcuts, one reading a single template and one creating an attribute to refer to. The tests go
 * through stored fields, partial changes, rights over elements, versions, copying, deletion with
 * restoring, and the freshness of the cached list.
 */
#include "test_support.hpp"

namespace kalvor::backend::testing {
namespace {

namespace json = boost::json;

class TemplatesTest : public ApiTest {
protected:
  // Uses EXPECT because the ASSERT macros need a function returning void. On another status the
  // body is printed, and the lookup of "template" then throws and ends the test.
  json::object template_record(const std::string &id) {
    auto response = call("GET", "/templates/" + id);
    EXPECT_EQ(response.status, 200) << *response.body;
    return body_of(response).at("template").as_object();
  }
  // Returns the new attribute's id; a template can only hold values for attributes that exist.
  std::string attribute(const char *name) {
    return create("/attributes/", json::object{{"name", name}, {"is_required", true}});
  }
};

TEST_F(TemplatesTest, CreatedTemplateReadsBackWithElementsInTheirOrderAndAttributes) {
  std::string type = attribute("Тип прибора");
  // The keys are out of order on purpose: "b" stands before "a" and "z" before "a", and the order
  // numbers run 2, 1. Sorting by key or by number on the way to the store would change the text.
  auto body = json::parse(R"({"name": "Весы", "description": "Поверка весов",
      "elements": {"b": {"id": "b", "order": 2, "z": 1, "a": 2}, "a": {"id": "a", "order": 1}},
      "group_id": null, "order": 5,
      "attributes": [{"attribute_id": ")" +
                          type + R"(", "value": "Весы"}]})");
  std::string id = create("/templates/", body);

  auto stored = template_record(id);
  EXPECT_EQ(stored.at("name"), "Весы");
  EXPECT_EQ(stored.at("description"), "Поверка весов");
  EXPECT_EQ(stored.at("group_id"), nullptr);
  EXPECT_EQ(stored.at("order"), 5);
  // Compared as text because Boost.JSON objects are equal whatever the order of their keys.
  EXPECT_EQ(json::serialize(stored.at("elements")),
            R"({"b":{"id":"b","order":2,"z":1,"a":2},"a":{"id":"a","order":1}})");
  const auto &value = stored.at("attributes").as_array().at(0).as_object();
  EXPECT_EQ(value.at("attribute_id"), type);
  EXPECT_EQ(value.at("attribute_name"), "Тип прибора");
  EXPECT_EQ(value.at("is_required"), true);
  EXPECT_EQ(value.at("value"), "Весы");
  EXPECT_TRUE(value.contains("created_at") && value.contains("updated_at"));

  auto list = body_of(call("GET", "/templates/")).at("templates").as_array();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].at("attributes").as_array().size(), 1u);
}

TEST_F(TemplatesTest, TemplateWithoutOrderIsPlacedLastInItsGroup) {
  std::string group = create("/groups/", json::object{{"name", "Г"}});
  // The 7 sets up both expectations: the next template in this group gets 8, while the one without
  // a group is counted apart and gets 1.
  create("/templates/", json::object{{"name", "A"}, {"group_id", group}, {"order", 7}});
  std::string later = create("/templates/", json::object{{"name", "B"}, {"group_id", group}});
  std::string ungrouped = create("/templates/", json::object{{"name", "C"}});
  EXPECT_EQ(template_record(later).at("order"), 8);
  EXPECT_EQ(template_record(ungrouped).at("order"), 1);
}

TEST_F(TemplatesTest, PatchChangesOnlyTheFieldsItCarries) {
  std::string group = create("/groups/", json::object{{"name", "Г"}});
  std::string a1 = attribute("A1");
  std::string a2 = attribute("A2");
  std::string id = create("/templates/", json::parse(R"({"name": "T", "description": "d",
      "group_id": ")" + group + R"(", "attributes": [{"attribute_id": ")" +
                                                     a1 + R"(", "value": "x"}]})"));

  // A fractional order lets a template be placed between two others, so 2.5 has to survive
  // unrounded. The fields not sent must keep their values.
  EXPECT_EQ(
      call_json("PATCH", "/templates/" + id, json::object{{"name", "T"}, {"order", 2.5}}).status,
      200);
  auto stored = template_record(id);
  EXPECT_EQ(stored.at("order"), 2.5);
  EXPECT_EQ(stored.at("description"), "d");
  EXPECT_EQ(stored.at("group_id"), group);
  EXPECT_EQ(stored.at("attributes").as_array().size(), 1u);

  call_json("PATCH", "/templates/" + id, json::object{{"name", "T"}, {"group_id", "ungroup"}});
  EXPECT_EQ(template_record(id).at("group_id"), nullptr);

  // The list sent replaces the stored one as a whole: the value for a1 goes although the request
  // does not mention it.
  call_json("PATCH", "/templates/" + id,
            json::parse(R"({"attributes": [{"attribute_id": ")" + a2 + R"(", "value": "y"}]})"));
  auto attributes = template_record(id).at("attributes").as_array();
  ASSERT_EQ(attributes.size(), 1u);
  EXPECT_EQ(attributes[0].at("attribute_id"), a2);

  // An empty list is a request to remove the values, unlike leaving the field out, which kept them
  // above.
  call_json("PATCH", "/templates/" + id, json::parse(R"({"attributes": []})"));
  EXPECT_TRUE(template_record(id).at("attributes").as_array().empty());
}

TEST_F(TemplatesTest, PatchRefusesUnknownReferencesWithoutChangingAnything) {
  std::string id = create("/templates/", json::object{{"name", "T"}});
  // The new name is valid and is set before the group is checked, so finding "T" at the end shows
  // that the whole write was taken back.
  auto response =
      call_json("PATCH", "/templates/" + id, json::parse(R"({"name": "New", "group_id": "999"})"));
  EXPECT_EQ(response.status, 404);
  EXPECT_EQ(message_of(response), "Группа не найдена");
  response = call_json("PATCH", "/templates/" + id,
                       json::parse(R"({"name": "New", "attributes": [{"attribute_id": "999",
                                   "value": "v"}]})"));
  EXPECT_EQ(response.status, 404);
  // Covers both refusals, as each of them tried to set the name to "New".
  EXPECT_EQ(template_record(id).at("name"), "T");
}

TEST_F(TemplatesTest, AttributeValuesKeepTheirTimesUntilTheirValueChanges) {
  std::string kept = attribute("Kept");
  std::string changed = attribute("Changed");
  std::string added = attribute("Added");
  auto values = [](const std::vector<std::pair<std::string, std::string>> &entries) {
    json::array list;
    for (const auto &[attribute_id, value] : entries)
      list.push_back(json::object{{"attribute_id", attribute_id}, {"value", value}});
    return json::object{{"attributes", std::move(list)}};
  };
  // The lambda is called on the spot to add a name to the body, which creating needs and patching
  // does not.
  std::string id = create("/templates/", [&] {
    auto body = values({{kept, "k"}, {changed, "c"}});
    body["name"] = "T";
    return body;
  }());
  // Far in the past, so that a time set by a later request differs from it for certain. With the
  // real creation times, two requests within one millisecond could not be told apart.
  const std::string old_time = "2000-01-01T00:00:00.000Z";
  store_->write([&](Database &db) {
    db.prepare("UPDATE template_attributes SET created_at = ?, updated_at = ?")
        .bind(1, old_time)
        .bind(2, old_time)
        .run();
  });

  // One unknown attribute refuses the whole list and leaves the stored values as they were.
  auto refused = call_json("PATCH", "/templates/" + id,
                           values({{kept, "other"}, {changed, "other"}, {"999", "v"}}));
  EXPECT_EQ(refused.status, 404);
  EXPECT_EQ(message_of(refused), "Атрибут 999 не найден");
  // The first entry alone would have been a valid change, so "k" shows that it was not applied
  // ahead of the unknown one.
  EXPECT_EQ(template_record(id).at("attributes").as_array().at(0).at("value"), "k");

  // The later of two entries for one attribute wins.
  auto accepted =
      call_json("PATCH", "/templates/" + id,
                values({{added, "a"}, {changed, "first"}, {kept, "k"}, {changed, "c2"}}));
  ASSERT_EQ(accepted.status, 200) << *accepted.body;
  auto stored = template_record(id).at("attributes").as_array();
  ASSERT_EQ(stored.size(), 3u);
  // The two flags say whether each time is still the planted one. The ids are held by reference,
  // which works because the strings outlive the array.
  struct Expected {
    const std::string &attribute_id;
    const char *value;
    bool created_before, updated_before;
  };
  // The value "k" was sent again unchanged, so both its times stay. "c" became "c2", so only its
  // updated_at moves. The added one is new in both. The rows come back in the order the attributes
  // were created, not in the order sent.
  const Expected expected[] = {
      {kept, "k", true, true}, {changed, "c2", true, false}, {added, "a", false, false}};
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const auto &value = stored[i].as_object();
    const auto &e = expected[i];
    EXPECT_EQ(value.at("attribute_id"), e.attribute_id) << i;
    EXPECT_EQ(value.at("value"), e.value) << i;
    EXPECT_EQ(value.at("created_at") == old_time, e.created_before) << i;
    EXPECT_EQ(value.at("updated_at") == old_time, e.updated_before) << i;
  }
}

TEST_F(TemplatesTest, EditingElementsNeedsTheAdministratorButSendingThemBackUnchangedDoesNot) {
  // Stored in the older single-cell form: the browser sends it back normalised.
  auto old_form = json::parse(R"({"e1": {"id": "e1", "type": "text", "targetCell": "C5"}})");
  std::string id = create("/templates/", json::object{{"name", "T"}, {"elements", old_form}});
  // The same element with the cell also given as a list and with an order and a layout filled in.
  // The server must see no edit in this.
  auto as_sent_back = json::parse(R"({"e1": {"id": "e1", "type": "text", "targetCell": "C5",
      "targetCells": [{"sheet": "Report", "cell": "C5", "displayName": "Ячейка C5"}],
      "order": 0, "layout": {"x": 50, "y": 50, "width": 300, "height": 80, "zIndex": 1}}})");
  auto unchanged = json::object{{"name", "Renamed"}, {"elements", as_sent_back}};
  // Renaming together with unchanged elements has to work without the administrator.
  EXPECT_EQ(call_json("PATCH", "/templates/" + id, unchanged).status, 200);

  // Changing the type from text to note is a real edit, so the same body is refused here and
  // accepted below from the administrator.
  auto edited = json::parse(R"({"elements": {"e1": {"id": "e1", "type": "note"}}})");
  auto refused = call_json("PATCH", "/templates/" + id, edited);
  EXPECT_EQ(refused.status, 403);
  EXPECT_FALSE(message_of(refused).empty());
  EXPECT_EQ(template_record(id).at("elements").at("e1").at("type"), "text");

  EXPECT_EQ(call_admin("PATCH", "/templates/" + id, edited).status, 200);
  EXPECT_EQ(template_record(id).at("elements").at("e1").at("type"), "note");
}

TEST_F(TemplatesTest, CopyTakesElementsAttributesLatestFileAndSheets) {
  std::string a1 = attribute("A1");
  std::string source = create("/templates/", json::parse(R"({"name": "S",
      "elements": {"e": {"id": "e"}},
      "attributes": [{"attribute_id": ")" + a1 + R"(", "value": "v"}]})"));
  // Two files, so that copying the latest one can be told from copying the first or both.
  ASSERT_EQ(upload(source, "old.xlsx", template_xlsx()).status, 201);
  ASSERT_EQ(upload(source, "new.xlsx", template_xlsx()).status, 201);
  // Saved out of the order of their names, which is the order their copies are numbered in.
  create("/sheets/",
         json::parse(R"({"name": "R", "cells": {"A2": "x"}, "template_id": ")" + source + R"("})"));
  create("/sheets/",
         json::parse(R"({"name": "L", "cells": {"A1": 1}, "template_id": ")" + source + R"("})"));

  // The body is a fragment of JSON fields that the loop completes with the source, the name and a
  // closing brace. The other members are what the copy should then hold.
  struct Case {
    const char *body;
    std::size_t attributes, files;
    std::vector<std::string> sheets;
    json::value description;
  };
  // The first case keeps everything: null attributes mean the source's one value, and the latest
  // file and both sheets come along. The second drops what it can: an empty list leaves no values,
  // and an empty first sheet leaves out the file and "L", the first by name.
  const Case cases[] = {
      {R"("new_description": "D", "new_attributes": null, "copy_first_sheet_empty": false)",
       1,
       1,
       {"L", "R"},
       "D"},
      {R"("new_description": null, "new_attributes": [], "copy_first_sheet_empty": true)",
       0,
       0,
       {"R"},
       nullptr},
  };
  for (const auto &c : cases) {
    auto body = json::parse(R"({"template_id": ")" + source + R"(", "new_name": "Копия",
        "group_id": null, )" +
                            c.body + "}");
    auto response = call_json("POST", "/templates/copy", body);
    ASSERT_EQ(response.status, 201) << *response.body;
    std::string copy(body_of(response).at("new_template_id").as_string());
    auto stored = template_record(copy);
    EXPECT_EQ(stored.at("name"), "Копия");
    EXPECT_EQ(stored.at("description"), c.description);
    EXPECT_EQ(json::serialize(stored.at("elements")), R"({"e":{"id":"e"}})");
    EXPECT_EQ(stored.at("attributes").as_array().size(), c.attributes) << c.body;

    // Both lists cover all templates, earlier copies included, so entries are picked out by the id
    // of this copy.
    std::vector<std::string> files, sheets;
    auto all_files = body_of(call("GET", "/files/"));
    auto all_sheets = body_of(call("GET", "/sheets/"));
    for (const auto &f : all_files.at("files").as_array())
      if (f.at("template_id") == copy)
        files.emplace_back(f.at("name").as_string());
    for (const auto &s : all_sheets.at("sheets").as_array())
      if (s.at("template_id") == copy)
        sheets.emplace_back(s.at("name").as_string());
    EXPECT_EQ(files.size(), c.files) << c.body;
    if (c.files)
      EXPECT_EQ(files[0], "new.xlsx");
    // Compared as vectors, so the order of the sheets counts too.
    EXPECT_EQ(sheets, c.sheets) << c.body;
  }
}

TEST_F(TemplatesTest, AttributeEntryRefusalNamesItsIdBeforeItsValue) {
  std::string source = create("/templates/", json::object{{"name", "S"}});
  const char *id_message = "Поле \"attribute_id\": ожидается идентификатор записи";
  const char *value_message = "Поле \"value\": ожидается строка";
  struct Case {
    const char *entries;
    const char *message;
  };
  // The first entry lacks both fields and the second also has a value of the wrong type, yet the
  // id must be named. Only the last has a usable id, so its missing value is reported. No
  // attribute 1 exists there, which shows that the form is checked before the database is asked.
  const Case cases[] = {
      {R"([{}])", id_message},
      {R"([{"value": 1}])", id_message},
      {R"([{"attribute_id": "x", "value": "v"}])", id_message},
      {R"([{"attribute_id": "1"}])", value_message},
  };
  for (const auto &c : cases) {
    auto entries = std::string(c.entries);
    // Creating and copying read the list under different names, but a faulty entry must give the
    // same message in both, and in the patch below.
    const std::pair<std::string, std::string> requests[] = {
        {"/templates/", R"({"name": "T", "attributes": )" + entries + "}"},
        {"/templates/copy", R"({"template_id": ")" + source +
                                R"(", "new_name": "C", "new_attributes": )" + entries + "}"},
    };
    for (const auto &[path, body] : requests) {
      auto response = call_json("POST", path, json::parse(body));
      EXPECT_EQ(response.status, 400) << path << " " << body;
      EXPECT_EQ(message_of(response), c.message) << path << " " << body;
    }
    auto patched = call_json("PATCH", "/templates/" + source,
                             json::parse(R"({"attributes": )" + entries + "}"));
    EXPECT_EQ(message_of(patched), c.message) << c.entries;
  }
}

TEST_F(TemplatesTest, DeletedTemplateLeavesEveryListAndAnswers404) {
  std::string id = create("/templates/", json::object{{"name", "T"}});
  // Gives the template a sheet, so that the empty sheet list below shows the sheet hidden along
  // with it.
  create("/sheets/", json::parse(R"({"name": "L", "cells": {}, "template_id": ")" + id + R"("})"));
  auto response = call("DELETE", "/templates/" + id);
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(body_of(response), json::parse(R"({"success": true})"));

  EXPECT_TRUE(body_of(call("GET", "/templates/")).at("templates").as_array().empty());
  EXPECT_TRUE(body_of(call("GET", "/sheets/")).at("sheets").as_array().empty());
  for (const char *method : {"GET", "DELETE"})
    EXPECT_EQ(call(method, "/templates/" + id).status, 404) << method;
  EXPECT_EQ(call_json("PATCH", "/templates/" + id, json::object{{"name", "x"}}).status, 404);
  // A deleted template cannot serve as the source of a copy either.
  auto copy =
      call_json("POST", "/templates/copy", json::object{{"template_id", id}, {"new_name", "x"}});
  EXPECT_EQ(copy.status, 404);
}

TEST_F(TemplatesTest, PatchWithTheVersionLastReadPassesAndWithAnOlderOneChangesNothing) {
  std::string id = create("/templates/", json::object{{"name", "T"}});
  // Sends the header only when one is given, so an empty argument stands for a client that sets no
  // condition.
  auto patch = [&](const std::string &if_match, const char *name) {
    std::map<std::string, std::string> headers{{"content-type", "application/json"}};
    if (!if_match.empty())
      headers["if-match"] = if_match;
    return call("PATCH", "/templates/" + id, json::serialize(json::object{{"name", name}}),
                headers);
  };
  std::string first(template_record(id).at("updated_at").as_string());
  std::string version = first;
  // The accepted spellings: quoted, weak, bare, and quoted with spaces around. The percent sign is
  // replaced by the current version.
  for (const char *form : {"\"%\"", "W/\"%\"", "%", " \"%\" "}) {
    std::string tag = form;
    tag.replace(tag.find('%'), 1, version);
    auto response = patch(tag, "Current");
    ASSERT_EQ(response.status, 200) << tag << ": " << *response.body;
    auto answer = body_of(response).as_object();
    EXPECT_EQ(answer.at("id"), id);
    EXPECT_EQ(answer.at("success"), true);
    std::string next(answer.at("updated_at").as_string());
    // The times have a fixed width, so comparing them as text follows their order in time.
    EXPECT_GT(next, version) << tag;
    EXPECT_EQ(template_record(id).at("updated_at"), next);
    // Each accepted patch makes its own tag stale, so the next round has to use the version just
    // answered.
    version = next;
  }

  // The first was valid before the loop. The last is an empty tag, which must be refused and not
  // be taken for a missing header.
  for (const std::string &stale :
       {"\"" + first + "\"", std::string("garbage"), std::string("\"\"")}) {
    auto refused = patch(stale, "Stale");
    EXPECT_EQ(refused.status, 412) << stale;
    EXPECT_EQ(message_of(refused), "Шаблон изменён в другом окне или другим администратором");
  }
  // Neither the name nor the version may have moved through the refused requests.
  EXPECT_EQ(template_record(id).at("name"), "Current");
  EXPECT_EQ(template_record(id).at("updated_at"), version);

  auto unconditional = patch("", "Without");
  EXPECT_EQ(unconditional.status, 200);
  EXPECT_EQ(template_record(id).at("name"), "Without");
}

TEST_F(TemplatesTest, VersionGrowsEvenWhenTheClockHasNotPassedTheStoredOne) {
  std::string id = create("/templates/", json::object{{"name", "T"}});
  // Puts the stored version far ahead of the clock, so that the current time cannot serve as the
  // next one.
  store_->write([&](Database &db) {
    db.prepare("UPDATE templates SET updated_at = '2999-12-31T23:59:59.999Z' WHERE id = ?")
        .bind(1, std::int64_t{std::stoll(id)})
        .run();
  });
  // One millisecond after 2999-12-31T23:59:59.999Z carries through all parts of the date into the
  // year 3000. The second patch adds just one more millisecond.
  for (const char *expected : {"3000-01-01T00:00:00.000Z", "3000-01-01T00:00:00.001Z"}) {
    auto response = call_json("PATCH", "/templates/" + id, json::object{{"order", 1}});
    EXPECT_EQ(body_of(response).at("updated_at"), std::string(expected));
  }
}

TEST_F(TemplatesTest, DeletedTemplatesAreListedLatestFirstForTheAdministratorOnly) {
  std::string a1 = attribute("A1");
  std::string first = create("/templates/", json::parse(R"({"name": "First",
      "attributes": [{"attribute_id": ")" + a1 + R"(", "value": "v"}]})"));
  std::string second = create("/templates/", json::object{{"name", "Second"}});
  // Must not appear in the deleted list, which is why exactly two entries are expected.
  create("/templates/", json::object{{"name", "Live"}});
  call("DELETE", "/templates/" + first);
  call("DELETE", "/templates/" + second);

  // This request comes without the administrator's session.
  EXPECT_EQ(call("GET", "/templates/deleted/").status, 403);
  auto response = call_admin("GET", "/templates/deleted/", nullptr);
  ASSERT_EQ(response.status, 200) << *response.body;
  auto deleted = body_of(response).at("templates").as_array();
  ASSERT_EQ(deleted.size(), 2u);
  // The second was deleted last and therefore comes first.
  EXPECT_EQ(deleted[0].at("id"), second);
  EXPECT_EQ(deleted[1].at("id"), first);
  EXPECT_EQ(deleted[1].at("attributes").as_array().size(), 1u);
  // Not strictly greater, since both deletions may fall into the same millisecond.
  EXPECT_GE(deleted[0].at("deleted_at").as_string(), deleted[1].at("deleted_at").as_string());
  EXPECT_EQ(deleted[0].as_object().size(), 10u); // the fields of the live list and deleted_at
}

TEST_F(TemplatesTest, RestoredTemplateComesBackWithWhatWasDeletedWithIt) {
  std::string a1 = attribute("A1");
  std::string kept_group = create("/groups/", json::object{{"name", "Kept"}});
  std::string gone_group = create("/groups/", json::object{{"name", "Gone"}});
  auto with_group = [&](const std::string &group) {
    return create("/templates/", json::parse(R"({"name": "T", "group_id": ")" + group +
                                             R"(", "elements": {"e": {"id": "e"}},
        "attributes": [{"attribute_id": ")" + a1 +
                                             R"(", "value": "v"}]})"));
  };
  // The two templates differ only in their group: one group stays, the other is deleted while its
  // template is deleted.
  std::string id = with_group(kept_group);
  std::string other = with_group(gone_group);
  ASSERT_EQ(upload(id, "earlier.xlsx", template_xlsx()).status, 201);
  ASSERT_EQ(upload(id, "current.xlsx", template_xlsx()).status, 201);
  create("/sheets/",
         json::parse(R"({"name": "L", "cells": {"A1": 1}, "template_id": ")" + id + R"("})"));
  // A file deleted on its own before the template must stay deleted.
  store_->write([&](Database &db) {
    db.exec("UPDATE files SET deleted_at = '2020-01-01T00:00:00.000Z' WHERE name = 'earlier.xlsx'");
  });
  auto files_of_template = [&] {
    // Maps each file name to its deletion mark, so comparing two snapshots also catches a mark
    // that was set or lost, not just a missing file.
    std::map<std::string, json::value> files;
    auto listed = body_of(call("GET", "/files/"));
    for (const auto &f : listed.at("files").as_array())
      if (f.at("template_id") == id)
        files[std::string(f.at("name").as_string())] = f.at("deleted_at");
    return files;
  };
  auto files_before = files_of_template();
  // Kept as raw text, so a restored sheet has to come back identical down to the order of its
  // fields.
  auto sheets_before = *call("GET", "/sheets/").body;
  auto record_before = template_record(id);

  call("DELETE", "/templates/" + id);
  call("DELETE", "/templates/" + other);
  call("DELETE", "/groups/" + gone_group);
  body_of(call("GET", "/templates/")); // fills the cached list
  // The files are hidden through their template, without being asked for individually.
  EXPECT_TRUE(files_of_template().empty());

  EXPECT_EQ(call("POST", "/templates/" + id + "/restore").status, 403);
  auto response = call_admin("POST", "/templates/" + id + "/restore", nullptr);
  ASSERT_EQ(response.status, 200) << *response.body;
  EXPECT_EQ(body_of(response), json::parse(R"({"id": ")" + id + R"(", "success": true})"));
  ASSERT_EQ(call_admin("POST", "/templates/" + other + "/restore", nullptr).status, 200);

  auto restored = template_record(id);
  // Restoring counts as a change, so the version must be later. It is then erased from both
  // records because it is the one field allowed to differ.
  EXPECT_GT(restored.at("updated_at").as_string(), record_before.at("updated_at").as_string());
  restored.erase("updated_at");
  record_before.erase("updated_at");
  EXPECT_EQ(restored, record_before);
  // Its group no longer exists, so the template comes back without one and does not point to a
  // deleted group.
  EXPECT_EQ(template_record(other).at("group_id"), nullptr);
  EXPECT_EQ(files_of_template(), files_before);
  // Guards the comparison above: the planted mark was there from the start, so equal snapshots
  // mean that restoring left it alone.
  EXPECT_EQ(files_before.at("earlier.xlsx"), "2020-01-01T00:00:00.000Z");
  EXPECT_EQ(*call("GET", "/sheets/").body, sheets_before);
  // Two and not none: the list cached during the deletion must have been dropped after the
  // restores.
  EXPECT_EQ(body_of(call("GET", "/templates/")).at("templates").as_array().size(), 2u);
  EXPECT_TRUE(
      body_of(call_admin("GET", "/templates/deleted", nullptr)).at("templates").as_array().empty());
}

TEST_F(TemplatesTest, RestoreRefusesUnknownAndLiveTemplates) {
  std::string id = create("/templates/", json::object{{"name", "T"}});
  struct Case {
    std::string path;
    int status;
    const char *message;
  };
  // An id that is no number answers like an unknown one. The last case exists but was not deleted,
  // so it gets 409 and its own message.
  const Case cases[] = {
      {"/templates/999/restore", 404, "Шаблон не найден"},
      {"/templates/abc/restore", 404, "Шаблон не найден"},
      {"/templates/" + id + "/restore", 409, "Шаблон не удалён"},
  };
  for (const auto &c : cases) {
    auto response = call_admin("POST", c.path, nullptr);
    EXPECT_EQ(response.status, c.status) << c.path;
    EXPECT_EQ(message_of(response), c.message) << c.path;
  }
}

TEST_F(TemplatesTest, ListAnswerFollowsEveryWrite) {
  std::string id = create("/templates/", json::object{{"name", "Before"}});
  // Besides checking the name, this fills the cache, without which the next read could not turn
  // out stale.
  EXPECT_EQ(body_of(call("GET", "/templates/")).at("templates").at(0).at("name"), "Before");
  call_json("PATCH", "/templates/" + id, json::object{{"name", "After"}});
  // Asked without the closing slash this time; both spellings must give the fresh list.
  EXPECT_EQ(body_of(call("GET", "/templates")).at("templates").at(0).at("name"), "After");
}

} // namespace
} // namespace kalvor::backend::testing
