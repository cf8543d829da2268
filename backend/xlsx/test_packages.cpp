/*
 * Builds and takes apart .xlsx packages in memory for tests. make_workbook fills a map from part
 * name to content and hands it to make_zip, which writes it through libzip into a growing buffer
 * and copies the finished bytes out. unzip goes the other way and returns a map of the same shape,
 * so a test can compare what went in with what came out. The remaining helpers find fixtures and
 * load whole files as bytes.
 */
#include "test_packages.hpp"

#include "zip_archive.hpp"

#include <zip.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kalvor::xlsx::testing {

std::string make_zip(const std::map<std::string, std::string> &entries) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t *source = zip_source_buffer_create(nullptr, 0, 0, &error);
  // The archive takes over one reference to the source and zip_close drops it; this extra
  // reference keeps the buffer alive so the written bytes can be read back below.
  zip_source_keep(source);
  zip_t *archive = zip_open_from_source(source, ZIP_TRUNCATE, &error);
  // The last argument 0 leaves ownership of the content with the caller. libzip reads these
  // buffers only in zip_close, so `entries` must stay unchanged until then. The map's order puts
  // "[Content_Types].xml" before "_rels/" and "xl/", as '[' sorts before '_' and 'x'.
  for (const auto &[name, content] : entries)
    zip_file_add(archive, name.c_str(),
                 zip_source_buffer(archive, content.data(), content.size(), 0), ZIP_FL_ENC_UTF_8);
  if (zip_close(archive) != 0)
    throw std::runtime_error("test zip could not be written");
  // The size is known only once zip_close has written the archive into the source, so opening,
  // stat and reading come after it.
  zip_stat_t stat;
  zip_source_open(source);
  zip_source_stat(source, &stat);
  std::string bytes(stat.size, '\0');
  zip_source_read(source, bytes.data(), bytes.size());
  zip_source_close(source);
  zip_source_free(source);
  zip_error_fini(&error);
  return bytes;
}

std::string make_workbook(std::string_view sheet_body,
                          const std::map<std::string, std::string> &extra) {
  const std::string main_ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  const std::string rel_ns = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  // The parts are linked by name: the package relationships lead to xl/workbook.xml, whose sheet
  // has r:id "rId1", and the workbook's own relationships resolve that id to
  // worksheets/sheet1.xml. Renaming one part means changing its links and its content-type
  // override too. `sheet_body` goes in unescaped, so it must already be XML.
  std::map<std::string, std::string> entries{
      {"[Content_Types].xml",
       R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/></Types>)"},
      {"_rels/.rels",
       R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type=")" +
           rel_ns + R"(/officeDocument" Target="xl/workbook.xml"/></Relationships>)"},
      {"xl/_rels/workbook.xml.rels",
       R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type=")" +
           rel_ns + R"(/worksheet" Target="worksheets/sheet1.xml"/></Relationships>)"},
      {"xl/workbook.xml",
       R"(<?xml version="1.0" encoding="UTF-8"?><workbook xmlns=")" + main_ns + R"(" xmlns:r=")" +
           rel_ns +
           R"("><sheets><sheet name="Лист1" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
      {"xl/worksheets/sheet1.xml", R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns=")" +
                                       main_ns + R"(">)" + std::string(sheet_body) +
                                       "</worksheet>"},
  };
  // Assignment rather than insert, because insert would keep the standard part when `extra` names
  // the same one.
  for (const auto &[name, content] : extra)
    entries[name] = content;
  return make_zip(entries);
}

std::map<std::string, std::string> unzip(std::string_view package) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t *source = zip_source_buffer_create(package.data(), package.size(), 0, &error);
  zip_t *archive = zip_open_from_source(source, ZIP_RDONLY, &error);
  if (archive == nullptr)
    throw std::runtime_error("not a zip");
  std::map<std::string, std::string> entries;
  // libzip is used here only to list the names; the contents come through ZipArchive, so its
  // reading code is exercised as well. Both look at the bytes of `package`, which must outlive the
  // loop.
  const ZipArchive reader(package);
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
    const std::string name = zip_get_name(archive, i, 0);
    entries[name] = reader.read(name);
  }
  // Discard rather than close, since nothing is to be written back.
  zip_discard(archive);
  zip_error_fini(&error);
  return entries;
}

std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw std::runtime_error("cannot open " + path);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::string fixture_path(std::string_view file_name) {
  return std::string(KALVOR_XLSX_FIXTURES) + "/" + std::string(file_name);
}

} // namespace kalvor::xlsx::testing
