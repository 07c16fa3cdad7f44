// A typeset document: sections of headings, paragraphs and tables flowed onto portrait pages,
// and pages drawn whole (charts, printout sheets). Every page gets a running header (the
// document's title and the section) and "page x of y" at its foot, inside margins of 20 mm on
// the binding side and 15 mm elsewhere. A table that continues on the next page repeats its
// column heads; one too wide for the page is split into column groups, each repeating the key
// columns. Each section, and each entry marked below one, is a PDF bookmark.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "render/consistency_chart.h"
#include "render/document.h"
#include "render/drawing.h"

namespace ils {

enum class ColumnAlign { Left, Right, Decimal };

struct TableColumn {
  std::string heading;
  ColumnAlign align = ColumnAlign::Right;
};

struct TableBlock {
  std::vector<TableColumn> columns;
  std::vector<std::vector<std::string>> rows;  // a cell per column (UTF-8)
  int keyColumns = 1;      // columns repeated in every column group of a wide table
  double size = 8;         // font size in points
  std::vector<size_t> rulesAfter;  // rows under which a thin rule is drawn
};

struct DocumentInformation {
  std::string title;    // the running header's left part and /Title
  std::string author;   // /Author
  std::string subject;  // /Subject
  Paper paper = Paper::A4;
  std::optional<int64_t> date;  // the PDF's creation date, none when empty
};

// Where a page's content goes: the page less the margins, the running header and the foot.
struct PageBody {
  PageSize page;
  ChartRect body;
};

class TypesetDocument {
 public:
  explicit TypesetDocument(DocumentInformation info);

  // Starts a section on a new page: its name heads the page and goes into the running
  // header, the contents and the bookmarks.
  void section(const std::string& name);
  // A bookmark under the current section to where the flow stands (a material, say); when
  // `heading` is set it is also printed there as a subheading.
  void subsection(const std::string& name, bool heading = true);
  void paragraph(const std::string& text, double size = 9, bool bold = false);
  void space(double points);
  void table(const TableBlock& t);
  // Starts a new page when less than `points` remain.
  void keepTogether(double points);
  // A section whose pages are all drawn whole (pages), without a heading of its own.
  void sectionOfPages(const std::string& name);
  // Pages drawn whole in the current section: `draw(cr, i, body)` draws page i of `count`
  // into the body of a page of the paper, landscape when asked. `bookmark`, when given, marks
  // the first of them under the section.
  void pages(int count, bool landscape,
             const std::function<void(cairo_t*, int, const ChartRect&)>& draw,
             const std::string& bookmark = "");
  // The page that will hold the contents (the sections and their first pages), drawn last.
  void contents();

  int pageCount() const { return static_cast<int>(pages_.size()); }
  // The body of a portrait or landscape page.
  PageBody bodyOf(bool landscape) const;

  Rendered render() const;

 private:
  struct Page {
    std::string section;
    bool landscape = false;
    std::vector<std::function<void(cairo_t*)>> ops;
    bool isContents = false;
  };
  struct Mark {
    int level;
    std::string name;
    int page;  // 0-based
  };
  void newPage(bool landscape = false);
  Page& current();
  double bottom() const;

  DocumentInformation info_;
  std::unique_ptr<TextMeasure> measure_;
  std::vector<Page> pages_;
  std::vector<Mark> marks_;
  std::string section_;
  bool markPending_ = false;  // the next page starts the section (sectionOfPages)
  double y_ = 0;         // where the flow stands on the current page
  bool fresh_ = true;    // the current flow page has nothing yet
};

// The decimal point's place in a number's text: the width before it (the whole text when
// it has none).
std::string integerPart(const std::string& number);

}  // namespace ils
