// Where drawings go: a PDF document of pages (printout pages and chart pages, each with its own
// size), or one PNG or SVG picture. Every output is deterministic: the same drawing gives the
// same bytes; a PDF carries a creation date only when one is given (explicitly or through
// SOURCE_DATE_EPOCH).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/platform/result.h"

namespace ils {

enum class Paper { A4, Letter };

// Page size in PDF points (1/72 inch), portrait.
struct PageSize {
  double width = 0;
  double height = 0;
};
PageSize paperSize(Paper paper);
PageSize landscape(PageSize size);

enum class ImageFormat { Png, Svg, Pdf };
// The format named by the file's extension (.png, .svg, .pdf, any case); nullopt for others.
std::optional<ImageFormat> imageFormatForPath(std::string_view path);

// The document date: `explicitEpoch` when given, else SOURCE_DATE_EPOCH when it holds a whole
// number of seconds, else none.
std::optional<int64_t> documentDate(std::optional<int64_t> explicitEpoch);
// Seconds since 1970 as an ISO 8601 UTC time, "2024-03-01T12:00:00Z".
std::string isoUtc(int64_t epoch);

// A file's bytes, or the reason there are none.
using Rendered = Result<std::string>;

// A PDF being drawn page by page. Draw each page through the cairo context `beginPage` gives
// (coordinates in points, origin top left), then `finish` for the file's bytes.
class PdfDocument {
 public:
  // `epoch`: the creation date written into the document information, none when empty.
  explicit PdfDocument(std::optional<int64_t> epoch = std::nullopt);
  ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  // Starts a new page of `size`; the context stays valid until the next beginPage or finish.
  cairo_t* beginPage(PageSize size);
  int pageCount() const { return pages_; }
  // The document information's /Title, /Author and /Subject (UTF-8).
  void setInformation(const std::string& title, const std::string& author,
                      const std::string& subject);
  // Adds a bookmark to page `page` (1-based) under `parent` (0 = top level); its id for the
  // bookmarks under it. Bookmarks may name pages not drawn yet.
  int addBookmark(int parent, const std::string& name, int page);
  // Records a failure of the drawing (a text that is not UTF-8, for one); finish reports the
  // first.
  void fail(const std::string& message);
  // Ends the document; the PDF bytes, or the error cairo or the drawing reported: a page that
  // failed to draw fails the whole document, never leaving a missing or blank page. A
  // document without pages gets one empty page of the last size (A4 when none), as a PDF
  // needs at least one.
  Rendered finish();

 private:
  void endPage();

  std::string bytes_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  int pages_ = 0;
  bool finished_ = false;
  std::string error_;
};

// Fails when the drawing on `cr` went wrong (cairo's status), naming the reason.
Status drawingStatus(cairo_t* cr);

// Draws `pageCount` pages of `size` into one picture: PNG (pixels = points x `pngScale`) or SVG,
// the pages stacked top to bottom; or into a PDF of one page each. `draw(cr, page)` draws
// page `page` with its origin at the page's top left.
Rendered renderPages(ImageFormat format, PageSize size, int pageCount, double pngScale,
                     std::optional<int64_t> epoch,
                     const std::function<void(cairo_t*, int)>& draw);

// The same pictures one file each: PNG or SVG bytes of every page; a failed page fails all.
Result<std::vector<std::string>> renderPageFiles(ImageFormat format, PageSize size, int pageCount,
                                                 double pngScale,
                                                 const std::function<void(cairo_t*, int)>& draw);

// The file names of a picture of several pages: NAME.png gives NAME-1.png, NAME-2.png, ...
// (one page keeps the name).
std::vector<std::string> pageFileNames(const std::string& path, int pageCount);

// Writes bytes to `path` through a temporary file and a rename; a failure names the file and
// the reason (or carries the rendering's own error).
Status writeRendered(const std::string& path, const Rendered& rendered);

}  // namespace ils
