// Helpers of the render tests: temporary files, external tools, PNG pixels.
#pragma once

#include <cairo.h>

#include <string>

#include "render/consistency_chart.h"

namespace ils::render_test {

// A directory of its own under the temporary directory, removed with its files at destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return dir_; }
  // The path of the file `name` in the directory.
  std::string file(const std::string& name) const { return dir_ + "/" + name; }
  // Writes `bytes` to the file `name` in the directory; returns its path.
  std::string put(const std::string& name, const std::string& bytes) const;

 private:
  std::string dir_;
};

bool haveTool(const std::string& name);
// Runs a shell command; its standard output, and its exit status in *status.
std::string run(const std::string& command, int* status = nullptr);
void writeFile(const std::string& path, const std::string& bytes);

// A decoded PNG.
class Picture {
 public:
  explicit Picture(const std::string& pngBytes);
  ~Picture();
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  int width() const;
  int height() const;
  Rgb at(int x, int y) const;

 private:
  cairo_surface_t* surface_;
};

// Colours within a small distance (antialiasing aside).
bool near(Rgb a, Rgb b, int tolerance = 40);

}  // namespace ils::render_test
