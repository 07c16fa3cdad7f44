#include "render/typeset.h"

#include <algorithm>
#include <cmath>

namespace ils {

namespace {

constexpr double kMm = 72.0 / 25.4;
constexpr double kBinding = 20 * kMm;  // the left edge, where the pages are bound
constexpr double kEdge = 15 * kMm;     // the other edges
constexpr double kHeaderSize = 7.5;
constexpr double kHeaderBand = 20;     // running header and its rule above the body
constexpr double kFootBand = 18;       // "page x of y" under the body
constexpr double kColumnGap = 9;
constexpr double kSectionSize = 14;

struct ColumnWidths {
  double width = 0;
  double point = 0;  // decimal columns: where the point stands, from the column's left edge
};

}  // namespace

std::string integerPart(const std::string& number) {
  const size_t dot = number.find('.');
  return dot == std::string::npos ? number : number.substr(0, dot);
}

TypesetDocument::TypesetDocument(DocumentInformation info)
    : info_(std::move(info)), measure_(std::make_unique<TextMeasure>()) {}

PageBody TypesetDocument::bodyOf(bool landscapePage) const {
  PageSize size = paperSize(info_.paper);
  if (landscapePage) size = landscape(size);
  PageBody b;
  b.page = size;
  b.body = {kBinding, kEdge + kHeaderBand, size.width - kBinding - kEdge,
            size.height - 2 * kEdge - kHeaderBand - kFootBand};
  return b;
}

void TypesetDocument::newPage(bool landscapePage) {
  Page p;
  p.section = section_;
  p.landscape = landscapePage;
  pages_.push_back(std::move(p));
  y_ = bodyOf(landscapePage).body.y;
  fresh_ = true;
}

TypesetDocument::Page& TypesetDocument::current() {
  if (pages_.empty() || pages_.back().landscape || pages_.back().isContents) newPage();
  return pages_.back();
}

double TypesetDocument::bottom() const {
  const ChartRect b = bodyOf(false).body;
  return b.y + b.h;
}

void TypesetDocument::section(const std::string& name) {
  section_ = name;
  newPage();
  marks_.push_back({0, name, pageCount() - 1});
  const double x = bodyOf(false).body.x;
  const double y = y_;
  current().ops.push_back([name, x, y](cairo_t* cr) {
    drawText(cr, name, x, y, kSectionSize, Align::Left, false, true);
  });
  y_ += kSectionSize * 1.9;
  fresh_ = false;
}

void TypesetDocument::sectionOfPages(const std::string& name) {
  section_ = name;
  markPending_ = true;
}

void TypesetDocument::subsection(const std::string& name, bool heading) {
  if (heading) keepTogether(60);
  current();
  marks_.push_back({1, name, pageCount() - 1});
  if (!heading) return;
  if (!fresh_) y_ += 6;
  const double x = bodyOf(false).body.x;
  const double y = y_;
  current().ops.push_back([name, x, y](cairo_t* cr) {
    drawText(cr, name, x, y, 10.5, Align::Left, false, true);
  });
  y_ += 10.5 * 1.7;
  fresh_ = false;
}

void TypesetDocument::keepTogether(double points) {
  current();
  if (!fresh_ && y_ + points > bottom()) newPage();
}

void TypesetDocument::space(double points) {
  current();
  y_ += points;
}

void TypesetDocument::paragraph(const std::string& text, double size, bool bold) {
  current();
  const ChartRect b = bodyOf(false).body;
  // Words wrapped to the body's width.
  const std::vector<std::string> lines = wrapWords(
      text, b.w, [&](const std::string& t) { return measure_->width(t, size, bold); });
  const double step = size * 1.4;
  for (const std::string& l : lines) {
    if (y_ + step > bottom()) newPage();
    const double y = y_;
    current().ops.push_back([l, x = b.x, y, size, bold](cairo_t* cr) {
      drawText(cr, l, x, y, size, Align::Left, false, bold);
    });
    y_ += step;
    fresh_ = false;
  }
  y_ += size * 0.4;
}

void TypesetDocument::table(const TableBlock& t) {
  current();
  const ChartRect b = bodyOf(false).body;
  const size_t cols = t.columns.size();
  std::vector<ColumnWidths> widths(cols);
  for (size_t c = 0; c < cols; ++c) {
    double head = measure_->width(t.columns[c].heading, t.size, true);
    double intW = 0, fracW = 0, whole = 0;
    for (const auto& row : t.rows) {
      if (c >= row.size()) continue;
      const std::string& cell = row[c];
      if (t.columns[c].align == ColumnAlign::Decimal) {
        const std::string ip = integerPart(cell);
        const double iw = measure_->width(ip, t.size);
        intW = std::max(intW, iw);
        fracW = std::max(fracW, measure_->width(cell, t.size) - iw);
      } else {
        whole = std::max(whole, measure_->width(cell, t.size));
      }
    }
    widths[c].width = std::max({head, whole, intW + fracW});
    // The longest decimals end at the column's right edge, under the right-aligned heading.
    widths[c].point = widths[c].width - fracW;
  }
  // Column groups: the key columns, then as many others as the width holds.
  const size_t keys = std::min<size_t>(static_cast<size_t>(std::max(0, t.keyColumns)), cols);
  double keyWidth = 0;
  for (size_t c = 0; c < keys; ++c) keyWidth += widths[c].width + kColumnGap;
  std::vector<std::vector<size_t>> groups;
  std::vector<size_t> group;
  double used = keyWidth;
  for (size_t c = keys; c < cols; ++c) {
    if (!group.empty() && used + widths[c].width > b.w) {
      groups.push_back(group);
      group.clear();
      used = keyWidth;
    }
    group.push_back(c);
    used += widths[c].width + kColumnGap;
  }
  if (!group.empty() || groups.empty()) groups.push_back(group);

  const double step = t.size * 1.45;
  for (size_t gi = 0; gi < groups.size(); ++gi) {
    std::vector<size_t> shown;
    for (size_t c = 0; c < keys; ++c) shown.push_back(c);
    shown.insert(shown.end(), groups[gi].begin(), groups[gi].end());
    // x of each shown column's left edge.
    std::vector<double> xs;
    double x = b.x;
    for (size_t c : shown) {
      xs.push_back(x);
      x += widths[c].width + kColumnGap;
    }
    const double tableW = x - kColumnGap - b.x;
    auto drawCell = [&, xs, shown](const std::vector<std::string>& row, double y, bool head) {
      std::vector<std::function<void(cairo_t*)>> ops;
      for (size_t k = 0; k < shown.size(); ++k) {
        const size_t c = shown[k];
        const std::string text = head ? t.columns[c].heading : (c < row.size() ? row[c] : "");
        if (text.empty()) continue;
        const ColumnWidths w = widths[c];
        double at = xs[k];
        Align align = Align::Left;
        const ColumnAlign ca = t.columns[c].align;
        if (head) {
          align = ca == ColumnAlign::Left ? Align::Left : Align::Right;
          at = ca == ColumnAlign::Left ? xs[k] : xs[k] + w.width;
        } else if (ca == ColumnAlign::Right) {
          align = Align::Right;
          at = xs[k] + w.width;
        } else if (ca == ColumnAlign::Decimal) {
          at = xs[k] + w.point - measure_->width(integerPart(text), t.size);
        }
        const double size = t.size;
        ops.push_back([text, at, y, size, align, head](cairo_t* cr) {
          drawText(cr, text, at, y, size, align, false, head);
        });
      }
      return ops;
    };
    auto heads = [&] {
      if (y_ + 2 * step > bottom()) newPage();
      auto ops = drawCell({}, y_, true);
      const double ruleY = y_ + step - 1;
      ops.push_back([x0 = b.x, tableW, ruleY](cairo_t* cr) {
        setRgb(cr, 0, 0, 0);
        cairo_set_line_width(cr, 0.6);
        cairo_move_to(cr, x0, ruleY);
        cairo_line_to(cr, x0 + tableW, ruleY);
        cairo_stroke(cr);
      });
      for (auto& op : ops) current().ops.push_back(std::move(op));
      y_ += step + 1.5;
      fresh_ = false;
    };
    if (gi > 0) y_ += step * 0.6;
    heads();
    for (size_t r = 0; r < t.rows.size(); ++r) {
      if (y_ + step > bottom()) {
        newPage();
        heads();  // a table continued on the next page repeats its column heads
      }
      for (auto& op : drawCell(t.rows[r], y_, false)) current().ops.push_back(std::move(op));
      y_ += step;
      if (std::find(t.rulesAfter.begin(), t.rulesAfter.end(), r) != t.rulesAfter.end()) {
        const double ruleY = y_ - 1.5;
        current().ops.push_back([x0 = b.x, tableW, ruleY](cairo_t* cr) {
          setRgb(cr, 170, 170, 170);
          cairo_set_line_width(cr, 0.4);
          cairo_move_to(cr, x0, ruleY);
          cairo_line_to(cr, x0 + tableW, ruleY);
          cairo_stroke(cr);
          setRgb(cr, 0, 0, 0);
        });
      }
    }
  }
  y_ += step * 0.6;
}

void TypesetDocument::pages(int count, bool landscapePage,
                            const std::function<void(cairo_t*, int, const ChartRect&)>& draw,
                            const std::string& bookmark) {
  const ChartRect body = bodyOf(landscapePage).body;
  for (int i = 0; i < count; ++i) {
    newPage(landscapePage);
    if (markPending_) {
      marks_.push_back({0, section_, pageCount() - 1});
      markPending_ = false;
    }
    if (i == 0 && !bookmark.empty()) marks_.push_back({1, bookmark, pageCount() - 1});
    pages_.back().ops.push_back([draw, i, body](cairo_t* cr) { draw(cr, i, body); });
    fresh_ = false;
  }
  // The flow goes on on a page of its own.
  y_ = bottom() + 1;
}

void TypesetDocument::contents() {
  markPending_ = false;
  newPage();
  pages_.back().isContents = true;
  marks_.push_back({0, section_, pageCount() - 1});
}

Rendered TypesetDocument::render() const {
  PdfDocument doc(info_.date);
  doc.setInformation(info_.title, info_.author, info_.subject);
  const int total = pageCount();
  int parent = 0;
  for (const Mark& m : marks_) {
    const int id = doc.addBookmark(m.level == 0 ? 0 : parent, m.name, m.page + 1);
    if (m.level == 0) parent = id;
  }
  for (int i = 0; i < total; ++i) {
    const Page& p = pages_[static_cast<size_t>(i)];
    const PageBody pb = bodyOf(p.landscape);
    cairo_t* cr = doc.beginPage(pb.page);
    setRgb(cr, 0, 0, 0);
    // Running header: the title, the section; a rule; the foot: page x of y.
    const double right = pb.body.x + pb.body.w;
    drawText(cr, info_.title, pb.body.x, kEdge, kHeaderSize);
    drawText(cr, p.section, right, kEdge, kHeaderSize, Align::Right);
    cairo_set_line_width(cr, 0.5);
    cairo_move_to(cr, pb.body.x, kEdge + kHeaderSize * 1.6);
    cairo_line_to(cr, right, kEdge + kHeaderSize * 1.6);
    cairo_stroke(cr);
    drawText(cr, "page " + std::to_string(i + 1) + " of " + std::to_string(total), right,
             pb.page.height - kEdge - kHeaderSize * 1.3, kHeaderSize, Align::Right);
    if (p.isContents) {
      double y = pb.body.y;
      drawText(cr, p.section, pb.body.x, y, kSectionSize, Align::Left, false, true);
      y += kSectionSize * 2.2;
      for (const Mark& m : marks_) {
        if (m.level != 0 || m.page == i) continue;
        drawText(cr, m.name, pb.body.x, y, 10);
        drawText(cr, std::to_string(m.page + 1), right, y, 10, Align::Right);
        y += 16;
      }
    }
    for (const auto& op : p.ops) {
      cairo_save(cr);
      op(cr);
      cairo_restore(cr);
    }
  }
  return doc.finish();
}

}  // namespace ils
