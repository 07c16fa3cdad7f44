#include "tests/pty_program.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace ils {

PtyProgram::PtyProgram() {
  char tmpl[] = "/tmp/ils_pty_XXXXXX";
  if (mkdtemp(tmpl) == nullptr) throw std::runtime_error("mkdtemp");
  dir_ = tmpl;
}

PtyProgram::~PtyProgram() {
  session_.reset();
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

void PtyProgram::start(const std::string& binary) {
  PtyOptions o;
  o.workDir = dir_;
  o.env = {{"ILS_PRINTER", nullptr}, {"HOME", dir_.c_str()}};
  session_ = std::make_unique<PtySession>(binary.c_str(), o);
}

bool PtyProgram::readUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  return session_ ? session_->readUntil(done, limit) : done();
}

bool PtyProgram::waitFor(const std::string& text, std::chrono::milliseconds limit) {
  return readUntil([&] { return screenText().find(text) != std::string::npos; }, limit);
}

bool PtyProgram::waitRow(int row, const std::string& text, std::chrono::milliseconds limit) {
  return readUntil([&] { return screen().rowTrimmed(row) == text; }, limit);
}

void PtyProgram::type(const std::string& bytes) {
  if (!session_) throw std::runtime_error("the program has not been started");
  session_->type(bytes);
}

int PtyProgram::waitExit(std::chrono::milliseconds limit) {
  if (!session_) return -1;
  const int status = session_->waitExit(limit);
  if (status == -1) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

const VtScreen& PtyProgram::screen() const { return session_ ? session_->screen() : idle_; }

std::string PtyProgram::screenText() const {
  const VtScreen& vt = screen();
  std::string s;
  for (int r = 1; r <= vt.rows(); ++r) s += vt.rowTrimmed(r) + "\n";
  return s;
}

void PtyProgram::writeFile(const std::string& name, const std::string& bytes) const {
  std::ofstream(dir_ + "/" + name, std::ios::binary) << bytes;
}

std::string PtyProgram::readFile(const std::string& name) const {
  return ils::readFile(dir_ + "/" + name);
}

}  // namespace ils
