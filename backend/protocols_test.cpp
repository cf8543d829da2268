/*
 * Drives the protocol routes through the API test fixture. One test produces a protocol and
 * compares the answer with its archive record and archived file; the other spoils one field of the
 * request at a time and checks that the archive stays empty. Both begin with their own template
 * and a workbook uploaded to it, whose ids request_body() puts into a valid request.
 */
#include "test_support.hpp"

#include "crypto.hpp"

#include <gmock/gmock.h>

#include <algorithm>

namespace kalvor::backend::testing {
namespace {

namespace json = boost::json;

class ProtocolsTest : public ApiTest {
protected:
  // Members are initialised in declaration order, so the template exists before the upload below
  // needs its id. The "/" and the Cyrillic letters in the name matter to the Content-Disposition
  // check.
  std::string template_id_ = create("/templates/", json::object{{"name", "Манометр МП-100/2"}});
  std::string file_id_ = std::string(
      body_of(upload(template_id_, "t.xlsx", template_xlsx())).at("file_id").as_string());

  // Builds a new object on each call, so a test may spoil its copy. The cells cover a number, a
  // string, a boolean and null.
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
  // An .xlsx file is a zip archive, and those start with "PK".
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
  // Digest and size are computed from the answered body, so the record has to describe the very
  // bytes the client received.
  EXPECT_EQ(record.at("sha256"), sha256_hex(*response.body));
  EXPECT_EQ(record.at("size"), static_cast<std::int64_t>(response.body->size()));
  EXPECT_EQ(record.at("request"), request_body());
  std::string id(record.at("id").as_string());
  EXPECT_EQ(body_of(call("GET", "/protocols/" + id)).at("protocol"), record);
  EXPECT_EQ(*call("GET", "/protocols/" + id + "/file").body, *response.body);

  // The archive keeps its protocols when their template is deleted.
  call("DELETE", "/templates/" + template_id_);
  EXPECT_EQ(call("GET", "/protocols/" + id).status, 200);
}

TEST_F(ProtocolsTest, RefusesMalformedRequestsAndForeignFiles) {
  // This template exists but does not own the uploaded file, which sets its 400 apart from the 404
  // of an unknown template.
  std::string other = create("/templates/", json::object{{"name", "Other"}});
  struct Case {
    const char *name;
    const char *key;
    json::value value;
    int status;
  };
  // Each row replaces one field of an otherwise valid request, so the status follows from that
  // field alone.
  const Case cases[] = {
      {"cells not an object", "cells_to_update", json::array{1}, 400},
      {"cell value an object", "cells_to_update", json::parse(R"({"A1": {"x": 1}})"), 400},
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
  EXPECT_TRUE(body_of(call("GET", "/protocols/")).at("protocols").as_array().empty());
  // Id 1 is well formed, so the 404 comes from the empty archive.
  EXPECT_EQ(call("GET", "/protocols/1").status, 404);
  EXPECT_EQ(call("GET", "/protocols/1/file").status, 404);
}

} // namespace
} // namespace kalvor::backend::testing
