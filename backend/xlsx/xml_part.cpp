/*
 * Wraps pugixml for package parts: two ways of parsing that share one set of checks, writing back
 * to a string, and lookups that ignore the namespace prefix. Reading drops what only matters for a
 * faithful copy, while editing keeps it so that serialize_part can reproduce the part. New
 * elements are created through insert_in_order, which borrows the parent's prefix and respects the
 * order of siblings.
 */
#include "xml_part.hpp"

#include "xlsx.hpp"

#include <algorithm>

namespace kalvor::xlsx {
namespace {

void parse_with(pugi::xml_document &document, std::string_view text, const std::string &part_name,
                unsigned options) {
  // pugixml never expands entities, but a DOCTYPE has no place in a package part and is how
  // entity attacks start, so it is refused rather than skipped.
  const pugi::xml_parse_result result =
      document.load_buffer(text.data(), text.size(), options | pugi::parse_doctype);
  if (!result)
    throw XlsxError(XlsxErrorKind::broken_input,
                    "Файл Excel повреждён: некорректный XML в части " + part_name);
  // A DOCTYPE can only stand at the top level, so looking through the document's direct children
  // is enough.
  for (pugi::xml_node node : document.children())
    if (node.type() == pugi::node_doctype)
      throw XlsxError(XlsxErrorKind::broken_input,
                      "Файл Excel отклонён: часть " + part_name + " содержит DOCTYPE");
  if (!document.document_element())
    throw XlsxError(XlsxErrorKind::broken_input, "Файл Excel повреждён: пустая часть " + part_name);
}

// "x:row" gives "row", and a name without a colon comes back whole. The result is a view into the
// name passed in, so it must not outlive the node it came from.
std::string_view after_colon(std::string_view name) {
  const auto colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

struct StringWriter : pugi::xml_writer {
  std::string out;
  // pugixml may deliver the output in several pieces, so each one is appended.
  void write(const void *data, size_t size) override {
    out.append(static_cast<const char *>(data), size);
  }
};

} // namespace

void parse_part(pugi::xml_document &document, std::string_view text, const std::string &part_name) {
  parse_with(document, text, part_name, pugi::parse_default | pugi::parse_ws_pcdata_single);
}

void parse_part_for_editing(pugi::xml_document &document, std::string_view text,
                            const std::string &part_name) {
  parse_with(document, text, part_name,
             pugi::parse_default | pugi::parse_declaration | pugi::parse_pi | pugi::parse_comments |
                 pugi::parse_ws_pcdata);
  // The part is written back as UTF-8 whatever it was read as.
  pugi::xml_node declaration = document.first_child();
  if (declaration.type() == pugi::node_declaration && declaration.attribute("encoding"))
    declaration.attribute("encoding").set_value("UTF-8");
}

std::string serialize_part(const pugi::xml_document &document) {
  StringWriter writer;
  // Raw format adds no indentation, as the original whitespace is already among the nodes. The
  // no-declaration flag only stops pugixml from adding a declaration of its own; one kept by
  // parse_part_for_editing is still written.
  document.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  // The explicit move is needed because a member of a local object is not moved implicitly on
  // return.
  return std::move(writer.out);
}

std::string_view local_name(pugi::xml_node node) { return after_colon(node.name()); }
std::string_view local_name(pugi::xml_attribute attribute) { return after_colon(attribute.name()); }

// The colon is kept so that callers can simply join prefix and local name: "x:workbook" gives
// "x:", and an unprefixed name gives an empty prefix.
std::string_view prefix_of(pugi::xml_node node) {
  const std::string_view name = node.name();
  const auto colon = name.find(':');
  return colon == std::string_view::npos ? std::string_view() : name.substr(0, colon + 1);
}

pugi::xml_node child_named(pugi::xml_node parent, std::string_view local) {
  // Looks at direct children only and returns the first match. The type check matters because
  // processing instructions have names too. Without a match the result is an empty node, which
  // tests as false.
  for (pugi::xml_node child : parent.children())
    if (child.type() == pugi::node_element && local_name(child) == local)
      return child;
  return {};
}

pugi::xml_attribute prefixed_attribute(pugi::xml_node node, std::string_view local) {
  for (pugi::xml_attribute attribute : node.attributes()) {
    const std::string_view name = attribute.name();
    // The colon is required: on a sheet element "r:id" answers to "id", while a plain "id" is
    // passed over.
    if (name.find(':') != std::string_view::npos && local_name(attribute) == local)
      return attribute;
  }
  return {};
}

pugi::xml_node insert_in_order(pugi::xml_node parent, std::string_view local,
                               std::initializer_list<std::string_view> order) {
  const std::string name = std::string(prefix_of(parent)) + std::string(local);
  const auto position = std::find(order.begin(), order.end(), local);
  // Inserts before the first sibling that belongs later. With the workbook order, "definedNames"
  // (index 8) passes "sheets" (5) and lands before "calcPr" (9). Siblings not in the list are
  // skipped, and a `local` that is not in it is appended at the end.
  for (pugi::xml_node child : parent.children()) {
    if (child.type() != pugi::node_element)
      continue;
    const auto child_position = std::find(order.begin(), order.end(), local_name(child));
    if (child_position != order.end() && child_position > position)
      return parent.insert_child_before(name.c_str(), child);
  }
  return parent.append_child(name.c_str());
}

} // namespace kalvor::xlsx
