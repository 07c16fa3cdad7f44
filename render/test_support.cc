#include "render/test_support.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace ils::render_test {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "ils-test-XXXXXX").string();
  dir_ = ::mkdtemp(tmpl.data()) != nullptr ? tmpl : std::string();
}

TempDir::~TempDir() {
  if (dir_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

std::string TempDir::put(const std::string& name, const std::string& bytes) const {
  const std::string p = file(name);
  writeFile(p, bytes);
  return p;
}

bool haveTool(const std::string& name) {
  std::string cmd = "command -v " + name + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

std::string run(const std::string& command, int* status) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) {
    if (status != nullptr) *status = -1;
    return out;
  }
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int rc = pclose(p);
  if (status != nullptr) *status = rc;
  return out;
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary);
  f << bytes;
}

namespace {
struct Reader {
  const std::string* bytes;
  size_t pos;
};
cairo_status_t readBytes(void* closure, unsigned char* data, unsigned int length) {
  auto* r = static_cast<Reader*>(closure);
  if (r->pos + length > r->bytes->size()) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, r->bytes->data() + r->pos, length);
  r->pos += length;
  return CAIRO_STATUS_SUCCESS;
}
}  // namespace

Picture::Picture(const std::string& pngBytes) {
  Reader r{&pngBytes, 0};
  surface_ = cairo_image_surface_create_from_png_stream(readBytes, &r);
  cairo_surface_flush(surface_);
}

Picture::~Picture() { cairo_surface_destroy(surface_); }

int Picture::width() const { return cairo_image_surface_get_width(surface_); }
int Picture::height() const { return cairo_image_surface_get_height(surface_); }

Rgb Picture::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width() || y >= height()) return {-1, -1, -1};
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  int stride = cairo_image_surface_get_stride(surface_);
  uint32_t px;
  std::memcpy(&px, data + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4, 4);
  return {static_cast<int>((px >> 16) & 0xFF), static_cast<int>((px >> 8) & 0xFF),
          static_cast<int>(px & 0xFF)};
}

bool near(Rgb a, Rgb b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

}  // namespace ils::render_test
