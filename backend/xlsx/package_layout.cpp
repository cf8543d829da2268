/*
 * Finds its way from the package root to the first worksheet. The root relationships name the
 * workbook, the workbook's own relationships name its parts, and its sheet list picks one of them
 * by relationship id. Relationship targets are resolved to zip entry names as they are read, so
 * later steps can use them directly. A package without a workbook or a worksheet ends in an
 * XlsxError.
 */
#include "package_layout.hpp"

#include "common/percent_escapes.hpp"
#include "xlsx.hpp"
#include "xml_part.hpp"

namespace kalvor::xlsx {
namespace {

std::string directory_of(const std::string &part) {
  const auto slash = part.rfind('/');
  return slash == std::string::npos ? "" : part.substr(0, slash + 1);
}

// A relationship target, relative to the source part's folder or absolute from the package root,
// as a zip entry name. Targets climbing out of the package are broken.
std::string resolve_target(const std::string &source_part, std::string_view target) {
  // Decoded before splitting, so that escaped dots and slashes go through the same segment checks
  // as literal ones.
  const std::string decoded = common::percent_decoded(target);
  std::string joined = !decoded.empty() && decoded.front() == '/'
                           ? decoded.substr(1)
                           : directory_of(source_part) + decoded;
  // Acts as a stack: from "xl/workbook.xml", the target "../docProps/app.xml" pushes "xl", pops
  // it, and ends as "docProps/app.xml".
  std::vector<std::string> segments;
  std::size_t start = 0;
  while (start <= joined.size()) {
    // Without another slash the segment runs to the end, and the next start lies past it, which
    // ends the loop.
    const auto slash = std::min(joined.find('/', start), joined.size());
    const std::string segment = joined.substr(start, slash - start);
    if (segment == "..") {
      if (segments.empty())
        throw XlsxError(XlsxErrorKind::broken_input,
                        "Файл Excel повреждён: ссылка на часть вне архива");
      segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      segments.push_back(segment);
    }
    start = slash + 1;
  }
  std::string resolved;
  for (const auto &segment : segments)
    resolved += (resolved.empty() ? "" : "/") + segment;
  return resolved;
}

// Comparing only the end of the type URI makes the transitional and strict namespaces of the
// format look the same.
std::string last_segment(std::string_view uri) {
  const auto slash = uri.rfind('/');
  return std::string(slash == std::string_view::npos ? uri : uri.substr(slash + 1));
}

// A part without a relationships file simply has no relationships; the caller decides whether that
// is an error.
std::vector<Relationship> read_relationships(const ZipArchive &archive, const std::string &source) {
  const std::string rels_part = relationships_part_of(source);
  const auto text = archive.read_if_present(rels_part);
  if (!text)
    return {};
  pugi::xml_document document;
  parse_part(document, *text, rels_part);
  std::vector<Relationship> relationships;
  for (pugi::xml_node node : document.document_element().children()) {
    // External targets are addresses outside the archive, so resolving them as entry names would
    // be meaningless or throw.
    if (local_name(node) != "Relationship" ||
        std::string_view(node.attribute("TargetMode").value()) == "External")
      continue;
    relationships.push_back({node.attribute("Id").value(),
                             last_segment(node.attribute("Type").value()),
                             resolve_target(source, node.attribute("Target").value())});
  }
  return relationships;
}

std::string find_workbook_part(const ZipArchive &archive) {
  // The empty source stands for the package itself and leads to "_rels/.rels".
  for (const auto &relationship : read_relationships(archive, ""))
    if (relationship.type == "officeDocument")
      return relationship.part;
  throw XlsxError(XlsxErrorKind::broken_input,
                  "Файл Excel повреждён: в архиве нет книги (workbook.xml)");
}

bool is_true(std::string_view value) { return value == "1" || value == "true"; }

} // namespace

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels".
std::string relationships_part_of(const std::string &part) {
  const auto slash = part.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : part.substr(0, slash + 1);
  const std::string file = slash == std::string::npos ? part : part.substr(slash + 1);
  return folder + "_rels/" + file + ".rels";
}

// Looks among the workbook's relationships only and returns the first of that type.
std::optional<std::string> PackageLayout::related_part(std::string_view type) const {
  for (const auto &relationship : workbook_relationships)
    if (relationship.type == type)
      return relationship.part;
  return std::nullopt;
}

// The steps depend on each other: the workbook's path gives its relationships, and those must be
// loaded before the sheet ids can be looked up.
PackageLayout read_layout(const ZipArchive &archive) {
  PackageLayout layout;
  layout.workbook_part = find_workbook_part(archive);
  layout.workbook_rels_part = relationships_part_of(layout.workbook_part);
  layout.workbook_relationships = read_relationships(archive, layout.workbook_part);

  pugi::xml_document workbook;
  parse_part(workbook, archive.read(layout.workbook_part), layout.workbook_part);
  const pugi::xml_node root = workbook.document_element();
  if (is_true(child_named(root, "workbookPr").attribute("date1904").value()))
    layout.date_system = DateSystem::from1904;

  // Position among all the sheets, not just the worksheets: if a chart sheet comes first, the
  // worksheet after it gets index 1.
  int index = 0;
  for (pugi::xml_node sheet : child_named(root, "sheets").children()) {
    // Text or comment nodes between the sheets must not advance the index.
    if (sheet.type() != pugi::node_element)
      continue;
    const std::string id = prefixed_attribute(sheet, "id").value();
    for (const auto &relationship : layout.workbook_relationships) {
      // The type check passes over chart sheets, whose ids also have a relationship but lead to no
      // cells.
      if (relationship.id == id && relationship.type == "worksheet") {
        layout.first_sheet = {sheet.attribute("name").value(), relationship.part, index};
        return layout;
      }
    }
    ++index;
  }
  throw XlsxError(XlsxErrorKind::broken_input, "Файл Excel повреждён: в книге нет ни одного листа");
}

} // namespace kalvor::xlsx
