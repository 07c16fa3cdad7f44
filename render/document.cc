#include "render/document.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "common/platform/files.h"

namespace ils {

namespace {

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// cairo names SVG groups after a counter shared by every surface of the process
// ("surface13"); numbering them in order of appearance makes the same drawing the same bytes.
std::string renumberSvgSurfaces(const std::string& svg) {
  static const std::string key = "surface";
  std::vector<std::string> seen;
  std::string out;
  out.reserve(svg.size());
  size_t i = 0;
  while (i < svg.size()) {
    size_t at = svg.find(key, i);
    if (at == std::string::npos) {
      out.append(svg, i, std::string::npos);
      break;
    }
    size_t end = at + key.size();
    while (end < svg.size() && std::isdigit(static_cast<unsigned char>(svg[end]))) ++end;
    out.append(svg, i, at + key.size() - i);
    if (end > at + key.size()) {
      std::string id = svg.substr(at + key.size(), end - at - key.size());
      auto it = std::find(seen.begin(), seen.end(), id);
      if (it == seen.end()) it = seen.insert(seen.end(), id);
      out += std::to_string(it - seen.begin() + 1);
    }
    i = end;
  }
  return out;
}

std::string cairoError(cairo_status_t status) {
  return std::string("drawing failed: ") + cairo_status_to_string(status);
}

}  // namespace

PageSize paperSize(Paper paper) {
  if (paper == Paper::Letter) return {612.0, 792.0};
  return {595.2756, 841.8898};  // 210 x 297 mm
}

PageSize landscape(PageSize size) {
  if (size.width < size.height) std::swap(size.width, size.height);
  return size;
}

std::optional<ImageFormat> imageFormatForPath(std::string_view path) {
  size_t dot = path.find_last_of('.');
  size_t slash = path.find_last_of('/');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
    return std::nullopt;
  }
  std::string ext = lower(path.substr(dot + 1));
  if (ext == "png") return ImageFormat::Png;
  if (ext == "svg") return ImageFormat::Svg;
  if (ext == "pdf") return ImageFormat::Pdf;
  return std::nullopt;
}

std::optional<int64_t> documentDate(std::optional<int64_t> explicitEpoch) {
  if (explicitEpoch) return explicitEpoch;
  const char* env = std::getenv("SOURCE_DATE_EPOCH");
  if (env == nullptr || *env == '\0') return std::nullopt;
  char* end = nullptr;
  long long v = std::strtoll(env, &end, 10);
  if (*end != '\0' || v < 0) return std::nullopt;
  return static_cast<int64_t>(v);
}

std::string isoUtc(int64_t epoch) {
  std::time_t t = static_cast<std::time_t>(epoch);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

PdfDocument::PdfDocument(std::optional<int64_t> epoch) {
  PageSize a4 = paperSize(Paper::A4);
  surface_ = cairo_pdf_surface_create_for_stream(appendBytes, &bytes_, a4.width, a4.height);
  // Without a date cairo would write the current time; an empty date leaves the entry out.
  std::string date = epoch ? isoUtc(*epoch) : std::string();
  cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATE_DATE, date.c_str());
  cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_MOD_DATE, date.c_str());
}

PdfDocument::~PdfDocument() {
  if (!finished_) static_cast<void>(finish());  // a document never finished is dropped
}

void PdfDocument::endPage() {
  if (cr_ == nullptr) return;
  if (Status st = drawingStatus(cr_); !st.ok()) fail("page " + std::to_string(pages_) + ": " + st.message());
  cairo_show_page(cr_);
  cairo_destroy(cr_);
  cr_ = nullptr;
}

void PdfDocument::fail(const std::string& message) {
  if (error_.empty()) error_ = message;
}

void PdfDocument::setInformation(const std::string& title, const std::string& author,
                                 const std::string& subject) {
  cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, title.c_str());
  cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_AUTHOR, author.c_str());
  cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_SUBJECT, subject.c_str());
}

int PdfDocument::addBookmark(int parent, const std::string& name, int page) {
  const std::string link = "page=" + std::to_string(page);
  return cairo_pdf_surface_add_outline(surface_, parent, name.c_str(), link.c_str(),
                                       static_cast<cairo_pdf_outline_flags_t>(0));
}

cairo_t* PdfDocument::beginPage(PageSize size) {
  endPage();
  cairo_pdf_surface_set_size(surface_, size.width, size.height);
  cr_ = cairo_create(surface_);
  ++pages_;
  return cr_;
}

Rendered PdfDocument::finish() {
  if (finished_) return Status::failure("document already finished");
  if (pages_ == 0) {
    cairo_t* cr = cairo_create(surface_);
    cairo_show_page(cr);
    cairo_destroy(cr);
  }
  endPage();
  cairo_surface_finish(surface_);
  cairo_status_t status = cairo_surface_status(surface_);
  cairo_surface_destroy(surface_);
  surface_ = nullptr;
  finished_ = true;
  if (!error_.empty()) return Status::failure(error_);
  if (status != CAIRO_STATUS_SUCCESS) return Status::failure(cairoError(status));
  return std::move(bytes_);
}

Status drawingStatus(cairo_t* cr) {
  const cairo_status_t status = cairo_status(cr);
  if (status == CAIRO_STATUS_SUCCESS) return Status::success();
  return Status::failure(cairoError(status));
}

Rendered renderPages(ImageFormat format, PageSize size, int pageCount, double pngScale,
                     std::optional<int64_t> epoch,
                     const std::function<void(cairo_t*, int)>& draw) {
  if (format == ImageFormat::Pdf) {
    PdfDocument doc(epoch);
    for (int p = 0; p < pageCount; ++p) {
      cairo_t* cr = doc.beginPage(size);
      cairo_save(cr);
      draw(cr, p);
      cairo_restore(cr);
    }
    return doc.finish();
  }
  std::string bytes;
  if (pageCount < 1) pageCount = 1;
  const double totalHeight = size.height * pageCount;
  cairo_surface_t* surface = nullptr;
  double scale = 1.0;
  if (format == ImageFormat::Png) {
    scale = pngScale > 0 ? pngScale : 1.0;
    int w = static_cast<int>(size.width * scale + 0.5);
    int h = static_cast<int>(totalHeight * scale + 0.5);
    if (w < 1 || h < 1 || static_cast<double>(w) * h > 2.0e8) {
      return Status::failure("picture too large for PNG: " + std::to_string(w) + " x " +
                             std::to_string(h));
    }
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  } else {
    surface = cairo_svg_surface_create_for_stream(appendBytes, &bytes, size.width, totalHeight);
  }
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, scale, scale);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  for (int p = 0; p < pageCount; ++p) {
    cairo_save(cr);
    cairo_translate(cr, 0, size.height * p);
    cairo_rectangle(cr, 0, 0, size.width, size.height);
    cairo_clip(cr);
    draw(cr, p);
    cairo_restore(cr);
  }
  const Status drawn = drawingStatus(cr);
  cairo_destroy(cr);
  if (!drawn.ok()) {
    cairo_surface_destroy(surface);
    return drawn;
  }
  cairo_status_t pngStatus = CAIRO_STATUS_SUCCESS;
  if (format == ImageFormat::Png)
    pngStatus = cairo_surface_write_to_png_stream(surface, appendBytes, &bytes);
  cairo_surface_finish(surface);
  cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (pngStatus != CAIRO_STATUS_SUCCESS) return Status::failure(cairoError(pngStatus));
  if (status != CAIRO_STATUS_SUCCESS) return Status::failure(cairoError(status));
  if (format == ImageFormat::Svg) return renumberSvgSurfaces(bytes);
  return bytes;
}

Result<std::vector<std::string>> renderPageFiles(ImageFormat format, PageSize size, int pageCount,
                                                 double pngScale,
                                                 const std::function<void(cairo_t*, int)>& draw) {
  std::vector<std::string> files;
  for (int p = 0; p < std::max(1, pageCount); ++p) {
    Rendered one = renderPages(format, size, 1, pngScale, std::nullopt,
                               [&](cairo_t* cr, int) { draw(cr, p); });
    if (!one.ok()) {
      return Status::failure((pageCount > 1 ? "page " + std::to_string(p + 1) + ": " : "") +
                             one.message());
    }
    files.push_back(std::move(one).value());
  }
  return files;
}

std::vector<std::string> pageFileNames(const std::string& path, int pageCount) {
  if (pageCount <= 1) return {path};
  const size_t dot = path.find_last_of('.');
  const size_t slash = path.find_last_of('/');
  const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::string stem = hasExt ? path.substr(0, dot) : path;
  const std::string ext = hasExt ? path.substr(dot) : std::string();
  std::vector<std::string> names;
  for (int p = 1; p <= pageCount; ++p) names.push_back(stem + "-" + std::to_string(p) + ext);
  return names;
}

Status writeRendered(const std::string& path, const Rendered& rendered) {
  if (!rendered.ok()) return rendered.status();
  DiskFileSystem disk;
  const Status written = disk.write(path, *rendered);
  return written.ok() ? written : Status::failure(path + ": " + written.message());
}

}  // namespace ils
