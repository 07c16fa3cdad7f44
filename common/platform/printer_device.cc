#include "common/platform/printer_device.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "common/platform/cp437.h"
#include "common/platform/files.h"

namespace ils {

namespace {

constexpr const char* kPrintFile = "ILSPRINT.TXT";

std::string envOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? std::string(v) : fallback;
}

std::string stateDir() {
  std::string home = envOr("HOME", "");
  std::string base = envOr("XDG_STATE_HOME", home.empty() ? "" : home + "/.local/state");
  if (base.empty()) return "";
  return base + "/ils";
}

// Creates `dir` and its missing parents.
bool makeDirs(const std::string& dir) {
  for (size_t i = 1; i <= dir.size(); ++i) {
    if (i == dir.size() || dir[i] == '/') {
      std::string part = dir.substr(0, i);
      if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
  }
  return true;
}

bool endsWithPdf(const std::string& path) {
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".pdf";
}

}  // namespace

PrinterDevice::PrinterDevice(std::string serialPrefix, PrintoutRenderer pdf)
    : serialPrefix_(std::move(serialPrefix)), pdf_(std::move(pdf)) {}

std::string PrinterDevice::nextFreeName(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) return path;
  const size_t slash = path.find_last_of('/');
  size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) dot = path.size();
  const std::string stem = path.substr(0, dot), ext = path.substr(dot);
  for (int n = 2;; ++n) {
    std::string candidate = stem + "-" + std::to_string(n) + ext;
    if (::lstat(candidate.c_str(), &st) != 0 && errno == ENOENT) return candidate;
  }
}

// Why `path` could not be opened for printing: a missing directory is named.
static Status openFailure(const std::string& path, int err) {
  if (err == ENOENT) {
    const size_t slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0) {
      return Status::failure(path + ": the directory " + dir + " does not exist");
    }
    if (!S_ISDIR(st.st_mode)) return Status::failure(path + ": " + dir + " is not a directory");
  }
  return Status::failure(path + ": " + std::strerror(err));
}

Status PrinterDevice::openPdf(const std::string& path) {
  // The name is reserved by creating the file exclusively, so two printouts (or two programs)
  // never share one; a name taken in between moves on to the next.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::string name = nextFreeName(path);
    fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      pdfOpen_ = true;
      pdfPath_ = name;
      pdfBytes_.clear();
      openedDest_ = name;
      return Status::success();
    }
    if (errno != EEXIST) return openFailure(name, errno);
  }
  return Status::failure(path + ": no free name for the printout");
}

Status PrinterDevice::closePdf() {
  pdfOpen_ = false;
  const Result<std::string> doc = pdf_(pdfBytes_, pageLength_);
  pdfBytes_.clear();
  Status result = Status::success();
  if (!doc.ok()) {
    result = Status::failure(pdfPath_ + ": the printout could not be drawn as PDF: " +
                             doc.message());
  } else if (doc->empty()) {
    result = Status::failure(pdfPath_ + ": the printout could not be drawn as PDF");
  } else if (!writeAll(fd_, *doc)) {
    result = Status::failure(pdfPath_ + ": " + std::strerror(errno));
  }
  if (::close(fd_) != 0 && errno != EINTR && result.ok()) {
    result = Status::failure(pdfPath_ + ": " + std::strerror(errno));
  }
  fd_ = -1;
  // No half-written document stays behind under the reserved name.
  if (!result.ok()) ::unlink(pdfPath_.c_str());
  return result;
}

void PrinterDevice::setPageLength(int lines) { pageLength_ = lines > 0 ? lines : 66; }

PrinterDevice::~PrinterDevice() { (void)close(); }

std::string PrinterDevice::stateFile() {
  std::string dir = stateDir();
  return dir.empty() ? "" : dir + "/printer";
}

int PrinterDevice::serialPort() const {
  if (stateUnwritable_) return port_;
  std::string file = stateFile();
  if (file.empty()) return port_;
  DiskFileSystem disk;
  std::optional<std::string> state = disk.read(file);
  if (!state) return 0;
  std::string s = *state;
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
  if (s == "COM1") return 1;
  if (s == "COM2") return 2;
  return 0;
}

std::string PrinterDevice::destination() const {
  std::string env = envOr("ILS_PRINTER", "");
  if (!env.empty()) return env;
  int port = serialPort();
  if (port == 1 || port == 2) return serialPrefix_ + std::to_string(port - 1);
  std::string dir = dataDir_;
  while (!dir.empty() && (dir.back() == '\\' || dir.back() == '/') && dir.size() > 1) {
    dir.pop_back();
  }
  return DiskFileSystem::resolve(dir.empty() ? kPrintFile : dir + "/" + kPrintFile);
}

Status PrinterDevice::open() {
  (void)close();
  utf8_ = localeIsUtf8();
  std::string dest = destination();
  if (dest[0] == '|') {
    std::string command = dest.substr(1);
    if (command.find_first_not_of(" \t") == std::string::npos) {
      return Status::failure("ILS_PRINTER names no print command after the \"|\"");
    }
    // A command that ends early must show as a failed write, not end the program.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &oldPipeAction_);
    std::fflush(nullptr);
    // The command's own output would land on the program's screen; keep it off the terminal.
    const std::string quiet = "( " + command + " ) >/dev/null 2>&1";
    pipe_ = ::popen(quiet.c_str(), "w");
    if (pipe_ == nullptr) {
      const int err = errno;
      ::sigaction(SIGPIPE, &oldPipeAction_, nullptr);
      return Status::failure("the print command \"" + command + "\" cannot be started: " +
                             std::strerror(err));
    }
    openedDest_ = "the print command \"" + command + "\"";
    return Status::success();
  }
  if (pdf_ && dest[0] != '|' && endsWithPdf(dest) && !envOr("ILS_PRINTER", "").empty()) {
    return openPdf(dest);
  }
  int port = envOr("ILS_PRINTER", "").empty() ? serialPort() : 0;
  if (port == 1 || port == 2) {
    // A serial port: no waiting for the modem lines at open, then plain blocking writes.
    fd_ = ::open(dest.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_APPEND | O_CLOEXEC);
    if (fd_ >= 0) {
      int flags = ::fcntl(fd_, F_GETFL);
      if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
    }
  } else {
    fd_ = ::open(dest.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666);
  }
  if (fd_ < 0) return openFailure(dest, errno);
  openedDest_ = dest;
  return Status::success();
}

Status PrinterDevice::write(std::string_view bytes) {
  if (pdfOpen_) {
    pdfBytes_ += bytes;  // as the reports send them: the page drawing reads code page 437
    return Status::success();
  }
  std::string converted;
  if (utf8_) {
    converted.reserve(bytes.size() + 8);
    for (char c : bytes) {
      auto b = static_cast<unsigned char>(c);
      if (b < 128) {
        converted += c;
      } else {
        appendUtf8(converted, cp437ToUnicode(b));
      }
    }
    bytes = converted;
  }
  if (pipe_ != nullptr) {
    if ((!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), pipe_) != bytes.size()) ||
        std::fflush(pipe_) != 0) {
      return Status::failure(openedDest_ + " took no more of the printout: " +
                             std::strerror(errno));
    }
    return Status::success();
  }
  if (fd_ < 0) return Status::failure("the printer is not open");
  if (!writeAll(fd_, bytes)) return Status::failure(openedDest_ + ": " + std::strerror(errno));
  return Status::success();
}

Status PrinterDevice::close() {
  if (pdfOpen_) return closePdf();
  Status result = Status::success();
  if (pipe_ != nullptr) {
    // The command's exit status is the printout's result: a command that ends with a failure
    // (or by a signal) has not printed the report.
    const int status = ::pclose(pipe_);
    const int err = errno;
    pipe_ = nullptr;
    ::sigaction(SIGPIPE, &oldPipeAction_, nullptr);
    if (status == -1) {
      result = Status::failure(openedDest_ + " cannot be waited for: " + std::strerror(err));
    } else if (WIFSIGNALED(status)) {
      result = Status::failure(openedDest_ + " was ended by signal " +
                               std::to_string(WTERMSIG(status)));
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      result = Status::failure(openedDest_ + " exited with status " +
                               std::to_string(WEXITSTATUS(status)));
    }
  }
  if (fd_ >= 0) {
    if (::close(fd_) != 0 && errno != EINTR) {
      result = Status::failure(openedDest_ + ": " + std::strerror(errno));
    }
    fd_ = -1;
  }
  return result;
}

void PrinterDevice::setDataDir(const std::string& dir) { dataDir_ = dir; }

void PrinterDevice::redirectToSerial(int port) {
  port_ = port == 1 || port == 2 ? port : 0;
  std::string file = stateFile();
  stateUnwritable_ = true;
  if (file.empty() || !makeDirs(stateDir())) return;
  if (port_ == 0) {
    if (::unlink(file.c_str()) == 0 || errno == ENOENT) stateUnwritable_ = false;
    return;
  }
  DiskFileSystem disk;
  if (disk.write(file, "COM" + std::to_string(port_) + "\n").ok()) stateUnwritable_ = false;
}

}  // namespace ils
