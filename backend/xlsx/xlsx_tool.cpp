// kalvor-xlsx: the library from the command line, for the checks with other readers and for
// benchmarks.
//   kalvor-xlsx read TEMPLATE [REPEAT]
//       prints the template's {"cells", "merged"} as JSON
//   kalvor-xlsx protocol TEMPLATE UPDATES.json PRINT_AREA OUT [REPEAT]
//       writes the protocol made with the cells of UPDATES.json to OUT
// With REPEAT, the work is done that many times and the mean seconds per run go to stderr.

#include "xlsx.hpp"

#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw std::runtime_error("cannot open " + path);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

template <typename Work> auto timed(int repeat, Work work) {
  const auto started = std::chrono::steady_clock::now();
  auto result = work();
  for (int run = 1; run < repeat; ++run)
    result = work();
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - started;
  if (repeat > 1)
    std::cerr << "seconds per run: " << spent.count() / repeat << "\n";
  return result;
}

int usage() {
  std::cerr << "usage: kalvor-xlsx read TEMPLATE [REPEAT]\n"
               "       kalvor-xlsx protocol TEMPLATE UPDATES.json PRINT_AREA OUT [REPEAT]\n";
  return 2;
}

int run(int argc, char **argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "read" && (argc == 3 || argc == 4)) {
    const std::string bytes = read_file(argv[2]);
    const auto cells = timed(argc == 4 ? std::stoi(argv[3]) : 1,
                             [&] { return kalvor::xlsx::read_template(bytes); });
    std::cout << boost::json::serialize(
                     boost::json::object{{"cells", cells.cells}, {"merged", cells.merged}})
              << "\n";
    return 0;
  }
  if (command == "protocol" && (argc == 6 || argc == 7)) {
    const std::string bytes = read_file(argv[2]);
    const boost::json::object updates = boost::json::parse(read_file(argv[3])).as_object();
    const std::string protocol = timed(argc == 7 ? std::stoi(argv[6]) : 1, [&] {
      return kalvor::xlsx::make_protocol(bytes, updates, argv[4]);
    });
    std::ofstream(argv[5], std::ios::binary) << protocol;
    return 0;
  }
  return usage();
}

} // namespace

int main(int argc, char **argv) {
  try {
    return run(argc, argv);
  } catch (const kalvor::xlsx::XlsxError &error) {
    std::cerr << "kalvor-xlsx: " << kalvor::xlsx::to_string(error.kind) << ": " << error.what()
              << "\n";
  } catch (const std::exception &error) {
    std::cerr << "kalvor-xlsx: " << error.what() << "\n";
  }
  return 1;
}
