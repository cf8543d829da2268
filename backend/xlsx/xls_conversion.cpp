// The old binary .xls format: recognised by its signature and converted by LibreOffice, which
// runs without a shell, with a private profile in a private folder, and is killed at the limit.

#include "xlsx.hpp"

#include "limits.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

extern char **environ;

namespace kalvor::xlsx {
namespace {

namespace fs = std::filesystem;

const char *const kNotSupported = "Формат .xls не поддерживается: сохраните файл как .xlsx";
const char *const kConversionFailed =
    "Не удалось преобразовать файл .xls в .xlsx: сохраните файл как .xlsx";

// A fresh folder that is removed with everything in it, whatever happens.
class TemporaryFolder {
public:
  TemporaryFolder() {
    std::string pattern = (fs::temp_directory_path() / "kalvor-xls-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
      throw std::runtime_error("Не удалось создать временную папку для преобразования .xls");
    path_ = pattern;
  }
  ~TemporaryFolder() {
    std::error_code ignored; // nothing useful can be done about a leftover temporary folder
    fs::remove_all(path_, ignored);
  }
  const fs::path &path() const { return path_; }

private:
  fs::path path_;
};

void write_file(const fs::path &path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out)
    throw std::runtime_error("Не удалось записать временный файл " + path.string());
}

std::string read_output(const fs::path &path) {
  std::error_code error;
  const auto size = fs::file_size(path, error);
  if (error)
    throw XlsxError(415, kConversionFailed);
  if (size > limits::kMaxPackageBytes)
    throw XlsxError(413, "Файл Excel слишком большой");
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Starts the program in a process group of its own, so that it and everything it starts can be
// killed together; its output goes nowhere.
pid_t start(const std::vector<std::string> &arguments) {
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

  std::vector<char *> argv;
  for (const auto &argument : arguments)
    argv.push_back(const_cast<char *>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (failed != 0)
    throw XlsxError(415, kNotSupported);
  return pid;
}

// True when the program ended by itself with status 0 within the limit.
bool finished_in_time(pid_t pid, std::chrono::seconds time_limit) {
  const auto deadline = std::chrono::steady_clock::now() + time_limit;
  int status = 0;
  for (;;) {
    const pid_t ended = waitpid(pid, &status, WNOHANG);
    if (ended == pid || (ended < 0 && errno != EINTR))
      break;
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(-pid, SIGKILL); // helpers it left behind
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

bool is_legacy_xls(std::string_view bytes) {
  return bytes.substr(0, 8) == std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
}

std::string convert_xls_to_xlsx(std::string_view xls_bytes, const std::string &soffice,
                                std::chrono::seconds time_limit) {
  if (soffice.empty())
    throw XlsxError(415, kNotSupported);
  if (xls_bytes.size() > limits::kMaxPackageBytes)
    throw XlsxError(413, "Файл Excel слишком большой");
  const TemporaryFolder folder;
  const fs::path input = folder.path() / "upload.xls";
  write_file(input, xls_bytes);
  const pid_t pid =
      start({soffice, "-env:UserInstallation=file://" + (folder.path() / "profile").string(),
             "--headless", "--norestore", "--nologo", "--convert-to", "xlsx", "--outdir",
             (folder.path() / "out").string(), input.string()});
  if (!finished_in_time(pid, time_limit))
    throw XlsxError(415, kConversionFailed);
  return read_output(folder.path() / "out" / "upload.xlsx");
}

} // namespace kalvor::xlsx
