/*
 * Edits the already parsed XML of a workbook, its relationships and its content types in place;
 * loading and saving the parts is left to the caller. Elements are matched by local name, and new
 * ones take the workbook's prefix and a position the schema allows. Taking a part out needs both
 * removal functions, one for the relationship that points to it and one for its content-type
 * override.
 */
#include "workbook_editor.hpp"

#include "common/ascii.hpp"
#include "xml_part.hpp"

namespace kalvor::xlsx {
namespace {

// The children a workbook may hold, in the order the schema requires.
const std::initializer_list<std::string_view> kWorkbookOrder = {
    "fileVersion",    "fileSharing",
    "workbookPr",     "workbookProtection",
    "bookViews",      "sheets",
    "functionGroups", "externalReferences",
    "definedNames",   "calcPr",
    "oleSize",        "customWorkbookViews",
    "pivotCaches",    "smartTagPr",
    "smartTagTypes",  "webPublishing",
    "fileRecoveryPr", "webPublishObjects",
    "extLst"};

pugi::xml_node child_or_new(pugi::xml_node workbook, std::string_view local) {
  pugi::xml_node child = child_named(workbook, local);
  return child ? child : insert_in_order(workbook, local, kWorkbookOrder);
}

// Inside a quoted sheet name an apostrophe is written twice: a'b becomes 'a''b'. Quoting is
// applied to every name, so names with spaces need no separate case.
std::string quoted_sheet_name(const std::string &name) {
  std::string quoted = "'";
  for (char c : name)
    quoted += c == '\'' ? std::string("''") : std::string(1, c);
  return quoted + "'";
}

// Reuses an existing attribute, since appending a second one with the same name would make the XML
// malformed.
void set_attribute(pugi::xml_node node, const char *name, const char *value) {
  pugi::xml_attribute attribute = node.attribute(name);
  (attribute ? attribute : node.append_attribute(name)).set_value(value);
}

} // namespace

void set_print_area(pugi::xml_node workbook, int sheet_index, const std::string &sheet_name,
                    const CellRange &area) {
  pugi::xml_node names = child_or_new(workbook, "definedNames");
  pugi::xml_node print_area;
  // Print areas of different sheets share one name and differ only in localSheetId, the sheet's
  // zero-based position. A name without that attribute reads as -1 and so does not match a sheet
  // index of 0 or more.
  for (pugi::xml_node name : names.children()) {
    if (local_name(name) == "definedName" &&
        common::equals_ignoring_case(name.attribute("name").value(), "_xlnm.Print_Area") &&
        name.attribute("localSheetId").as_int(-1) == sheet_index) {
      print_area = name;
      break;
    }
  }
  if (!print_area) {
    print_area = names.append_child((std::string(prefix_of(workbook)) + "definedName").c_str());
    print_area.append_attribute("name").set_value("_xlnm.Print_Area");
    print_area.append_attribute("localSheetId").set_value(sheet_index);
  }
  // For sheet a'b the text starts with 'a''b'! and the absolute range follows. An existing
  // definition keeps its other attributes and gets only new text.
  print_area.text().set(
      (quoted_sheet_name(sheet_name) + "!" + format_absolute_range(area)).c_str());
}

void request_full_calculation(pugi::xml_node workbook) {
  set_attribute(child_or_new(workbook, "calcPr"), "fullCalcOnLoad", "1");
}

void remove_relationships_of_type(pugi::xml_node relationships, std::string_view type) {
  for (pugi::xml_node node = relationships.first_child(); node;) {
    // The next sibling is taken first, because remove_child destroys the node and its links.
    const pugi::xml_node next = node.next_sibling();
    const std::string_view node_type = node.attribute("Type").value();
    // The type must be a whole last path segment: "calcChain" matches ".../calcChain" but not
    // ".../oldcalcChain". The size comparison comes first so that the index of the character
    // before the match cannot drop below zero.
    if (local_name(node) == "Relationship" && node_type.size() > type.size() &&
        node_type.ends_with(type) && node_type[node_type.size() - type.size() - 1] == '/')
      relationships.remove_child(node);
    node = next;
  }
}

void remove_content_type_override(pugi::xml_node types, const std::string &part) {
  for (pugi::xml_node node = types.first_child(); node;) {
    const pugi::xml_node next = node.next_sibling();
    // PartName is absolute while `part` is a path inside the zip, hence the added slash:
    // "xl/calcChain.xml" is compared as "/xl/calcChain.xml".
    if (local_name(node) == "Override" &&
        common::equals_ignoring_case(node.attribute("PartName").value(), "/" + part))
      types.remove_child(node);
    node = next;
  }
}

} // namespace kalvor::xlsx
