#include "platform.hpp"

#include <boost/asio/detail/socket_option.hpp>

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <random>
#include <stdexcept>

namespace kalvor::backend::platform {
namespace {

namespace fs = std::filesystem;

struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

struct LocalFreer {
  void operator()(void *memory) const { LocalFree(memory); }
};

std::string utf8(std::wstring_view text) {
  if (text.empty())
    return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                      nullptr, nullptr);
  return out;
}

std::string last_error_text() {
  const DWORD code = GetLastError();
  char *text = nullptr;
  FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                     FORMAT_MESSAGE_IGNORE_INSERTS,
                 nullptr, code, 0, reinterpret_cast<char *>(&text), 0, nullptr);
  std::string message = text ? text : "error " + std::to_string(code);
  LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
    message.pop_back();
  return message;
}

fs::path program_folder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      return fs::path(path).parent_path();
    }
    path.resize(path.size() * 2);
  }
}

// The current user's security identifier in its text form, such as S-1-5-21-...
std::wstring current_user_sid() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
    throw std::runtime_error("cannot read the current user: " + last_error_text());
  const Handle owned_token(token);
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<unsigned char> buffer(size);
  if (!GetTokenInformation(token, TokenUser, buffer.data(), size, &size))
    throw std::runtime_error("cannot read the current user: " + last_error_text());
  wchar_t *text = nullptr;
  if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER *>(buffer.data())->User.Sid, &text))
    throw std::runtime_error("cannot read the current user: " + last_error_text());
  const std::unique_ptr<wchar_t, LocalFreer> owned_text(text);
  return text;
}

// Full access for the current user alone; nothing inherited from the folder.
std::unique_ptr<void, LocalFreer> private_security_descriptor() {
  const std::wstring sddl = L"D:P(A;;FA;;;" + current_user_sid() + L")";
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                            &descriptor, nullptr))
    throw std::runtime_error("cannot describe a private file: " + last_error_text());
  return std::unique_ptr<void, LocalFreer>(descriptor);
}

fs::path find_on_path(const wchar_t *program) {
  std::wstring found(MAX_PATH, L'\0');
  wchar_t *name_part = nullptr;
  const DWORD length = SearchPathW(nullptr, program, nullptr, static_cast<DWORD>(found.size()),
                                   found.data(), &name_part);
  if (length == 0 || length >= found.size())
    return {};
  found.resize(length);
  return found;
}

// Both program folders: a 32-bit LibreOffice installs under "Program Files (x86)".
fs::path find_in_program_files(const fs::path &relative) {
  for (const char *variable : {"ProgramFiles", "ProgramW6432", "ProgramFiles(x86)"}) {
    const char *folder = std::getenv(variable);
    std::error_code error;
    if (folder && fs::is_regular_file(fs::path(folder) / relative, error))
      return fs::path(folder) / relative;
  }
  return {};
}

// One argument as the C runtime's parser reads it back: quoted, with backslashes doubled only
// where they precede a quote.
std::wstring quoted_argument(const std::wstring &argument) {
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out.push_back(c);
  }
  out.append(backslashes * 2, L'\\');
  out.push_back(L'"');
  return out;
}

std::wstring command_line(const std::vector<std::string> &arguments) {
  std::wstring line;
  for (const auto &argument : arguments) {
    if (!line.empty())
      line.push_back(L' ');
    line += quoted_argument(fs::path(argument).wstring());
  }
  return line;
}

Handle null_device(DWORD access) {
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE handle = CreateFileW(L"NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                              OPEN_EXISTING, 0, nullptr);
  return Handle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

// A job whose processes all end when the job is closed, so that helpers the program starts
// cannot outlive it.
Handle job_that_kills_on_close() {
  Handle job(CreateJobObjectW(nullptr, nullptr));
  if (!job)
    return job;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits);
  return job;
}

} // namespace

std::string default_database_path() { return (program_folder() / "data" / "kalvor.db").string(); }

// Here the address-reuse option would let a second backend bind the same port and take its
// connections; the exclusive option keeps every other socket off it instead.
void allow_port_rebinding(boost::asio::ip::tcp::acceptor &acceptor) {
  using exclusive_address_use =
      boost::asio::detail::socket_option::boolean<SOL_SOCKET, SO_EXCLUSIVEADDRUSE>;
  acceptor.set_option(exclusive_address_use(true));
}

// The narrow environment is in the ANSI code page, which cannot hold every character.
std::optional<std::string> environment_variable(const char *name) {
  const std::wstring wide_name = fs::path(name).wstring();
  const wchar_t *value = _wgetenv(wide_name.c_str());
  return value ? std::optional<std::string>(utf8(value)) : std::nullopt;
}

// A console delivers its input in the console's code page through the narrow streams, so a
// console is read in UTF-16 instead; a pipe or a file gives its bytes as they are.
std::string read_standard_input_line() {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  if (input == INVALID_HANDLE_VALUE || !GetConsoleMode(input, &mode)) {
    std::string line;
    std::getline(std::cin, line);
    return line;
  }
  std::wstring line;
  wchar_t typed = 0;
  DWORD read = 0;
  while (ReadConsoleW(input, &typed, 1, &read, nullptr) && read == 1 && typed != L'\n')
    if (typed != L'\r')
      line.push_back(typed);
  return utf8(line);
}

bool set_terminal_echo(bool on) {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  if (input == INVALID_HANDLE_VALUE || !GetConsoleMode(input, &mode))
    return false;
  SetConsoleMode(input, on ? mode | ENABLE_ECHO_INPUT : mode & ~DWORD{ENABLE_ECHO_INPUT});
  return true;
}

void write_private_file(const std::filesystem::path &path, std::string_view content) {
  // Beside the default database, whose folder a program on PostgreSQL never made.
  if (path.has_parent_path())
    std::filesystem::create_directories(path.parent_path());
  // Rights are given only to a new file, so an older one, perhaps readable by others, goes first.
  if (!DeleteFileW(path.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND)
    throw std::runtime_error("cannot replace " + path.string() + ": " + last_error_text());
  const auto descriptor = private_security_descriptor();
  SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), descriptor.get(), FALSE};
  HANDLE created = CreateFileW(path.c_str(), GENERIC_WRITE, 0, &attributes, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (created == INVALID_HANDLE_VALUE)
    throw std::runtime_error("cannot write " + path.string() + ": " + last_error_text());
  const Handle file(created);
  DWORD written = 0;
  if (!WriteFile(file.get(), content.data(), static_cast<DWORD>(content.size()), &written,
                 nullptr) ||
      written != content.size())
    throw std::runtime_error("cannot write " + path.string() + ": " + last_error_text());
}

std::string find_soffice() {
  fs::path found = find_on_path(L"soffice.exe");
  if (found.empty())
    found = find_in_program_files(fs::path("LibreOffice") / "program" / "soffice.exe");
  return found.string();
}

std::optional<std::filesystem::path> make_private_temporary_folder(std::string_view name_prefix) {
  std::error_code error;
  const fs::path parent = fs::temp_directory_path(error);
  if (error)
    return std::nullopt;
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path folder = parent / (std::string(name_prefix) + std::to_string(random()));
    // The user's own temporary folder admits only that user, and the new folder inherits that.
    if (CreateDirectoryW(folder.c_str(), nullptr))
      return folder;
    if (GetLastError() != ERROR_ALREADY_EXISTS)
      return std::nullopt;
  }
  return std::nullopt;
}

std::string file_url(const std::filesystem::path &path) {
  std::string url = "file:///";
  for (const char c : path.generic_string())
    url += c == ' ' ? std::string("%20") : std::string(1, c);
  return url;
}

ProgramResult run_program(const std::vector<std::string> &arguments,
                          std::chrono::seconds time_limit) {
  const Handle input = null_device(GENERIC_READ);
  const Handle output = null_device(GENERIC_WRITE);
  const Handle job = job_that_kills_on_close();
  if (!input || !output || !job)
    return ProgramResult::not_started;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input.get();
  startup.hStdOutput = output.get();
  startup.hStdError = output.get();
  std::wstring line = command_line(arguments);
  PROCESS_INFORMATION process{};
  // Suspended until it is in the job, so that nothing it starts escapes the job.
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                      CREATE_SUSPENDED | CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process))
    return ProgramResult::not_started;
  const Handle owned_process(process.hProcess);
  const Handle thread(process.hThread);
  if (!AssignProcessToJobObject(job.get(), process.hProcess)) {
    TerminateProcess(process.hProcess, 1);
    return ProgramResult::failed;
  }
  ResumeThread(process.hThread);
  const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(time_limit);
  if (WaitForSingleObject(process.hProcess, static_cast<DWORD>(milliseconds.count())) !=
      WAIT_OBJECT_0)
    return ProgramResult::failed; // closing the job kills it
  DWORD status = 1;
  GetExitCodeProcess(process.hProcess, &status);
  return status == 0 ? ProgramResult::succeeded : ProgramResult::failed;
}

} // namespace kalvor::backend::platform
