#include "ils/tabular/csv_reader.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ils {
namespace {

// Finds commas, quotes, CRs and LFs, in order. The bytes are classified 64 at a time into a bit
// mask (sixteen per instruction where the processor allows it), and each special byte found is
// taken off the mask, so that finding the end of each short field costs one bit search instead
// of a scan.
class SpecialFinder {
 public:
  SpecialFinder(const char* begin, const char* end, char delimiter)
      : end_(end), block_(begin), mask_(0), delimiter_(delimiter) {
    load();
  }

  // The first special byte at or after `p`, or end, taken off the mask. The mask holds no
  // byte before `p`: p is just after the byte found last, or passed to skipTo.
  const char* next(const char* p) {
    if (mask_ != 0) {
      const char* q = block_ + __builtin_ctzll(mask_);
      mask_ &= mask_ - 1;
      return q;
    }
    return nextBlock(p);
  }

  // The special bytes before `p` (found by other means, such as a quoted field's end) dropped.
  void skipTo(const char* p) {
    const size_t offset = static_cast<size_t>(p - block_);
    mask_ = offset < 64 ? mask_ & (~uint64_t{0} << offset) : 0;
  }

 private:
  bool isSpecial(char c) const {
    return c == delimiter_ || c == '"' || c == '\n' || c == '\r';
  }

  // The block at hand has nothing left: the blocks after it, starting no earlier than `p`.
  const char* nextBlock(const char* p) {
    for (;;) {
      const char* from = block_ + 64 < p ? p : block_ + 64;
      if (from >= end_) return end_;
      block_ = from;
      load();
      if (mask_ != 0) return next(p);
    }
  }

  // The mask of the 64 bytes from block_ (fewer at the end of the data).
  void load() {
    mask_ = 0;
    const ptrdiff_t n = end_ - block_;
    if (n >= 64) {
#if defined(__SSE2__)
      const __m128i comma = _mm_set1_epi8(delimiter_);
      const __m128i quote = _mm_set1_epi8('"');
      const __m128i lf = _mm_set1_epi8('\n');
      const __m128i cr = _mm_set1_epi8('\r');
      for (int i = 0; i < 4; ++i) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block_ + 16 * i));
        const __m128i hit =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, comma), _mm_cmpeq_epi8(v, quote)),
                         _mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)));
        mask_ |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(hit))} << (16 * i);
      }
      return;
#endif
    }
    const ptrdiff_t count = n < 64 ? n : 64;
    for (ptrdiff_t i = 0; i < count; ++i) {
      if (isSpecial(block_[i])) mask_ |= uint64_t{1} << i;
    }
  }

  const char* end_;
  const char* block_;
  uint64_t mask_;
  char delimiter_;
};

// Line ends inside [p, end): LF, CR LF, or a CR alone.
long lineBreaks(const char* p, const char* end) {
  long n = 0;
  for (; p < end; ++p) {
    if (*p == '\n') ++n;
    else if (*p == '\r' && (p + 1 == end || p[1] != '\n')) ++n;
  }
  return n;
}

class CsvParser {
 public:
  CsvParser(std::string_view bytes, std::string_view fileName, RowSink sink, char delimiter)
      : p_(bytes.data()), end_(bytes.data() + bytes.size()), name_(fileName), sink_(sink),
        delimiter_(delimiter), fields_(8) {}

  // The outcome of run(): the message of a malformed row, or an empty one when the sink stopped.
  Status outcome(bool ok) { return ok ? Status::success() : Status::failure(std::move(error_)); }

  // The rows are read with the position, the end and the byte finder held in locals, so that
  // storing a field (pointers too) does not make the compiler reload them. A field is taken up
  // to the next special byte; most end at a comma, which is looked at first.
  bool run() {
    error_.clear();
    const char* p = p_;
    const char* const end = end_;
    if (end - p >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) p += 3;
    const char delimiter = delimiter_;
    SpecialFinder find(p, end, delimiter);
    std::string_view* out = fields_.data();
    std::string_view* outEnd = out + fields_.size();
    while (p < end) {
      const long rowLine = line_;
      std::string_view* field = out;  // the next field's place
      for (;;) {
        if (field == outEnd) {
          const size_t n = static_cast<size_t>(field - out);
          fields_.resize(2 * n);
          out = fields_.data();
          outEnd = out + fields_.size();
          field = out + n;
        }
        const char* q = find.next(p);
        if (q < end && *q == delimiter) [[likely]] {
          *field++ = std::string_view(p, static_cast<size_t>(q - p));
          p = q + 1;
          continue;
        }
        if (q < end && *q == '"') {
          if (q != p) return fail(line_, "a double quote inside a field that does not start with one");
          p_ = p;
          if (!quotedField(static_cast<size_t>(field - out), *field)) return false;
          p = p_;
          ++field;
          if (p < end && *p == delimiter) {
            find.skipTo(++p);
            continue;
          }
        } else {
          // A line holding nothing has no field; it is passed over.
          if (q != p || field != out) *field++ = std::string_view(p, static_cast<size_t>(q - p));
          p = q;
        }
        // At a CR or LF, the only other bytes a field stops at, or at the end.
        if (p < end) p = lineEnd(p);
        find.skipTo(p);
        break;
      }
      if (field == out) continue;
      if (!unescaped_.empty()) {
        for (const Unescaped& u : unescaped_) out[u.field] = {scratch_.data() + u.offset, u.size};
      }
      if (!sink_(TableRow{std::span<const std::string_view>(out, field), rowLine})) {
        error_.clear();
        return false;
      }
      if (!unescaped_.empty()) {
        scratch_.clear();
        unescaped_.clear();
      }
    }
    return true;
  }

 private:
  // Past the line end at p: LF, CR LF or a CR alone.
  const char* lineEnd(const char* p) {
    if (*p == '\r' && p + 1 < end_ && p[1] == '\n') ++p;
    ++line_;
    return p + 1;
  }

  bool fail(long line, const char* what) {
    error_ = std::string(name_) + ":" + std::to_string(line) + ": " + what;
    return false;
  }

  // At the opening quote: the field up to its closing quote, which must be followed by a
  // comma, a line end or the end of the file.
  bool quotedField(size_t field, std::string_view& out) {
    const long startLine = line_;
    const char* start = ++p_;
    bool doubled = false;
    const char* close;
    for (;;) {
      const void* q = std::memchr(p_, '"', static_cast<size_t>(end_ - p_));
      if (q == nullptr) return fail(startLine, "a quoted field is not closed by a double quote");
      close = static_cast<const char*>(q);
      if (close + 1 < end_ && close[1] == '"') {
        doubled = true;
        p_ = close + 2;
        continue;
      }
      break;
    }
    line_ += lineBreaks(start, close);
    p_ = close + 1;
    if (p_ < end_ && *p_ != delimiter_ && *p_ != '\n' && *p_ != '\r')
      return fail(line_, "text after the closing double quote of a field");
    if (!doubled) {
      out = std::string_view(start, static_cast<size_t>(close - start));
      return true;
    }
    const size_t offset = scratch_.size();
    for (const char* c = start; c < close; ++c) {
      scratch_.push_back(*c);
      if (*c == '"') ++c;  // the second quote of a pair
    }
    unescaped_.push_back({field, offset, scratch_.size() - offset});
    return true;
  }

  struct Unescaped {
    size_t field, offset, size;
  };

  const char* p_;  // where a quoted field starts and, once read, where it ends
  const char* end_;
  std::string_view name_;
  RowSink sink_;
  char delimiter_;
  std::string error_;
  long line_ = 1;
  std::vector<std::string_view> fields_;  // the first fields of a row; grown, never shrunk
  std::string scratch_;
  std::vector<Unescaped> unescaped_;
};

}  // namespace

Status readCsv(std::string_view bytes, std::string_view fileName, RowSink sink, char delimiter) {
  CsvParser parser(bytes, fileName, sink, delimiter);
  const bool ok = parser.run();
  return parser.outcome(ok);
}

Status readCsvFile(const std::string& path, std::string_view fileName, RowSink sink) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return Status::failure(std::string(fileName) + ": cannot open: " + std::strerror(errno));
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    const char* why = S_ISDIR(st.st_mode) ? "it is a directory" : std::strerror(errno);
    ::close(fd);
    return Status::failure(std::string(fileName) + ": cannot read: " + why);
  }
  if (!S_ISREG(st.st_mode)) {  // a pipe or a device: read to its end
    std::string bytes;
    char buf[1 << 16];
    for (;;) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n == 0) break;
      if (n < 0) {
        if (errno == EINTR) continue;
        Status failed =
            Status::failure(std::string(fileName) + ": cannot read: " + std::strerror(errno));
        ::close(fd);
        return failed;
      }
      bytes.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return readCsv(bytes, fileName, sink);
  }
  const size_t size = static_cast<size_t>(st.st_size);
  if (size == 0) {
    ::close(fd);
    return readCsv({}, fileName, sink);
  }
  void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  const int mapErrno = errno;
  ::close(fd);
  if (map == MAP_FAILED) {
    return Status::failure(std::string(fileName) + ": cannot read: " + std::strerror(mapErrno));
  }
  ::madvise(map, size, MADV_SEQUENTIAL);
  Status read = readCsv({static_cast<const char*>(map), size}, fileName, sink);
  ::munmap(map, size);
  return read;
}

}  // namespace ils
