#pragma once
// Parsing and writing the XML parts of a package with pugixml. Elements are found by their local
// name, so parts written with a namespace prefix ("x:row") read like unprefixed ones.

#include <pugixml.hpp>

#include <string>
#include <string_view>

namespace kalvor::xlsx {

// Parses a part for reading; whitespace-only texts survive when they are an element's only
// content (a cell text of one space). Throws a broken_input XlsxError for malformed XML or a
// DOCTYPE.
void parse_part(pugi::xml_document &document, std::string_view text, const std::string &part_name);

// Parses a part that will be written back: every node, whitespace included, is kept so that the
// written part differs from the original only where it was edited.
void parse_part_for_editing(pugi::xml_document &document, std::string_view text,
                            const std::string &part_name);

std::string serialize_part(const pugi::xml_document &document);

std::string_view local_name(pugi::xml_node node);
std::string_view local_name(pugi::xml_attribute attribute);
// The prefix with its colon ("x:"), or "" for an unprefixed element.
std::string_view prefix_of(pugi::xml_node node);

pugi::xml_node child_named(pugi::xml_node parent, std::string_view local);
// The attribute with this local name in any namespace ("r:id" for "id").
pugi::xml_attribute prefixed_attribute(pugi::xml_node node, std::string_view local);

// Appends a child named with the parent's prefix, keeping the schema's order of children:
// `order` lists the local names the parent may hold in their required order.
pugi::xml_node insert_in_order(pugi::xml_node parent, std::string_view local,
                               std::initializer_list<std::string_view> order);

} // namespace kalvor::xlsx
