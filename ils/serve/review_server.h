// The HTTP server of `ils serve` over one ReviewState: the page, its charts and the JSON API
// (GET /api/evaluation, POST and DELETE /api/exclusions, GET /api/report.pdf, GET
// /api/revision). It keeps to what a local tool needs: requests whose Host (or Origin) is not
// this server are refused (no DNS rebinding), POST and DELETE take only application/json (no
// cross-site form posts), a body over 64 KB or a request the state refuses gets 400 with a
// message and changes nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/platform/result.h"
#include "ils/serve/review_state.h"

namespace ils::cli {

// The largest request body taken.
inline constexpr size_t kMaxRequestBody = 64 * 1024;

// What GET /api/report.pdf prints besides the current evaluation, as `ils report` takes it
// from the input: the coordinator, the headings' date and the PDF's creation date.
struct ReviewReportSettings {
  std::string coordinator;        // UTF-8
  std::string date;               // YYYY-MM-DD
  std::optional<int64_t> pdfDate;  // none: the PDF carries no date
};

class ReviewServer {
 public:
  explicit ReviewServer(ReviewState& state, ReviewReportSettings report = {});
  ~ReviewServer();
  ReviewServer(const ReviewServer&) = delete;
  ReviewServer& operator=(const ReviewServer&) = delete;

  // Binds `address` ("127.0.0.1", "::1", "0.0.0.0", ...) and `port` (0: a free port). A
  // failure names the address.
  Status bind(const std::string& address, int port);
  // The port bound, and the URL to open ("http://127.0.0.1:PORT/", IPv6 in brackets).
  int port() const { return port_; }
  std::string url() const;
  // Serves until stop() is called from another thread. Requires a successful bind.
  void run();
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string address_;
  int port_ = 0;
};

// Whether a Host header value ("localhost:8080", "[::1]:8080") names this server: the host is
// localhost, a loopback address, or the bound address (any address literal when bound to a
// wildcard address), and the port, when given, is `port`. Exposed for tests.
bool hostAllowed(const std::string& host, const std::string& boundAddress, int port);

}  // namespace ils::cli
