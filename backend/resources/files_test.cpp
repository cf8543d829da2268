/*
 * Tests uploading, listing and fetching workbooks through the API. A successful upload is followed
 * into the list and the single-file answer, the order of files with equal times is fixed, and a
 * table of refused uploads must leave the list empty. Each test has its own template to upload to.
 */
#include "test_support.hpp"

namespace kalvor::backend::testing {
namespace {

namespace json = boost::json;

class FilesTest : public ApiTest {
protected:
  std::string template_id_ = create("/templates/", json::object{{"name", "T"}});
};

TEST_F(FilesTest, UploadStoresTheWorkbookAndItsCells) {
  auto response = upload(template_id_, "Поверка.xlsx", template_xlsx());
  ASSERT_EQ(response.status, 201) << *response.body;
  auto answer = body_of(response).as_object();
  std::string id(answer.at("file_id").as_string());
  ASSERT_TRUE(answer.at("cells").at("cells").is_object());
  ASSERT_TRUE(answer.at("cells").at("merged").is_array());

  auto files = body_of(call("GET", "/files/")).at("files").as_array();
  ASSERT_EQ(files.size(), 1u);
  const auto &record = files[0].as_object();
  EXPECT_EQ(record.at("id"), id);
  EXPECT_EQ(record.at("name"), "Поверка.xlsx");
  EXPECT_EQ(record.at("template_id"), template_id_);
  EXPECT_EQ(record.at("deleted_at"), nullptr);
  // The record gives the size of the uploaded bytes, as an .xlsx file is kept without conversion.
  EXPECT_EQ(record.at("size"), static_cast<std::int64_t>(template_xlsx().size()));
  // The list omits the cells; the single-file answer below must return them exactly as the upload
  // did.
  EXPECT_FALSE(record.contains("cells"));

  auto one = body_of(call("GET", "/files/" + id)).at("file").as_object();
  EXPECT_EQ(one.at("cells"), answer.at("cells"));
  EXPECT_EQ(call("GET", "/files/999").status, 404);
}

TEST_F(FilesTest, OfFilesWithTheSameTimeTheNewestIsListedFirst) {
  for (const char *name : {"old.xlsx", "new.xlsx"})
    ASSERT_EQ(upload(template_id_, name, template_xlsx()).status, 201);
  // Gives both rows the same time, so the time cannot decide the order and the later upload has to
  // come first for another reason.
  store_->write([](Database &db) {
    db.exec("UPDATE files SET updated_at = (SELECT MIN(updated_at) FROM files)");
  });

  auto files = body_of(call("GET", "/files/")).at("files").as_array();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].at("name"), "new.xlsx");
}

// The template with its workbook part renamed in the archive's headers: a zip that reads, but
// whose relationships point at a workbook it lacks.
std::string workbook_without_its_workbook_part() {
  std::string bytes = template_xlsx();
  const std::string name = "xl/workbook.xml";
  // The name stands both in the entry's own header and in the zip's central directory, so each
  // occurrence is replaced. Both names have 15 characters, which keeps the archive's offsets
  // valid, and the loop ends because the new name no longer matches.
  for (auto at = bytes.find(name); at != std::string::npos; at = bytes.find(name, at))
    bytes.replace(at, name.size(), "xl/workbooq.xml");
  return bytes;
}

TEST_F(FilesTest, RefusedUploadsStoreNothing) {
  const std::string legacy_xls("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1rest", 12);
  struct Case {
    std::string name;
    Response response;
    int status;
  };
  // The requests are sent while this array is being initialised, from top to bottom, so the checks
  // begin after the last one. The oversized file exceeds the limit by a single byte. The name with
  // U+0000 is built with an explicit length of 7, as a plain C string would end after "a".
  Case cases[] = {
      {"no session", upload(template_id_, "a.xlsx", template_xlsx(), false), 403},
      {"unknown template", upload("999", "a.xlsx", template_xlsx()), 404},
      {"bad template id", upload("abc", "a.xlsx", template_xlsx()), 400},
      {"empty file", upload(template_id_, "a.xlsx", ""), 400},
      {"file over 25 MiB", upload(template_id_, "big.xlsx", std::string((25u << 20) + 1, 'x')),
       413},
      {"legacy .xls without soffice", upload(template_id_, "a.xls", legacy_xls), 415},
      {"a name that is not UTF-8", upload(template_id_, "\xCF\xF0.xlsx", template_xlsx()), 400},
      {"a name holding U+0000", upload(template_id_, std::string("a\0.xlsx", 7), template_xlsx()),
       400},
      {"not a workbook", upload(template_id_, "a.xlsx", "%PDF-1.4 not a workbook"), 415},
      {"a broken workbook", upload(template_id_, "a.xlsx", workbook_without_its_workbook_part()),
       400},
      {"not multipart",
       call("POST", "/files/upload?template_id=" + template_id_, "{}",
            {{"content-type", "application/json"}, {"cookie", admin_cookie()}}),
       415},
      {"no file part",
       call("POST", "/files/upload?template_id=" + template_id_,
            multipart_body("b", "other", "a.xlsx", "x"),
            {{"content-type", "multipart/form-data; boundary=b"}, {"cookie", admin_cookie()}}),
       400},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(c.response.status, c.status) << c.name << ": " << *c.response.body;
    EXPECT_FALSE(message_of(c.response).empty()) << c.name;
  }
  // The indexes count rows of the table from 0: 5 is the legacy .xls, 6 the name that is not UTF-8
  // and 8 the file that is not a workbook. Inserting a row above them shifts these numbers.
  EXPECT_EQ(message_of(cases[5].response),
            "Формат .xls не поддерживается: сохраните файл как .xlsx");
  EXPECT_EQ(message_of(cases[6].response),
            "Имя файла должно быть текстом в UTF-8 без символа U+0000");
  EXPECT_EQ(message_of(cases[8].response), "Файл не является книгой Excel (.xlsx)");
  // One check after all the requests covers each refusal: a single stored file would show up here.
  EXPECT_TRUE(body_of(call("GET", "/files/")).at("files").as_array().empty());
}

} // namespace
} // namespace kalvor::backend::testing
