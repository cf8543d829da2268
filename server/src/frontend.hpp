#pragma once

#include "content_types.hpp"
#include "file_tree.hpp"
#include "header_list.hpp"
#include "reply.hpp"
#include "url_paths.hpp"

#include <string_view>

namespace kalvor {

struct FrontendRequest {
  std::string_view method;
  const RequestTarget &target;
  const HeaderList &headers;
};

// Serves the browser application from its file tree. A name that is no file or folder of the tree
// gets the start page, so that the application's own routes can be opened directly.
class FrontendHandler {
public:
  FrontendHandler(FileTree tree, const ContentTypes &types) : tree_(tree), types_(types) {}

  Reply handle(const FrontendRequest &request) const;

private:
  Reply start_page() const;

  FileTree tree_;
  const ContentTypes &types_;
};

// The static file server: index and folder redirects, conditional requests, byte ranges.
Reply serve_file(const FrontendRequest &request, const FileTree &tree, const ContentTypes &types);

} // namespace kalvor
