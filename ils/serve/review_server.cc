#include "ils/serve/review_server.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <httplib.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <mutex>
#include <thread>
#include <charconv>
#include <string_view>

#include "eval/eval_data.h"
#include "ils/eval_input.h"
#include "ils/evaluation_output.h"
#include "ils/report_typeset.h"
#include "ils/json_text.h"
#include "ils/serve/exclusion_request.h"
#include "ils/serve/page_assets.h"
#include "ils/serve/review_charts.h"
#include "ils/serve/review_page.h"

namespace ils::cli {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool isIpv4(const std::string& s) {
  in_addr a{};
  return inet_pton(AF_INET, s.c_str(), &a) == 1;
}
bool isIpv6(const std::string& s) {
  in6_addr a{};
  return inet_pton(AF_INET6, s.c_str(), &a) == 1;
}
bool isLoopback(const std::string& s) {
  in_addr a4{};
  if (inet_pton(AF_INET, s.c_str(), &a4) == 1) return (ntohl(a4.s_addr) >> 24) == 127;
  in6_addr a6{};
  if (inet_pton(AF_INET6, s.c_str(), &a6) == 1) return IN6_IS_ADDR_LOOPBACK(&a6);
  return false;
}
bool isWildcard(const std::string& s) { return s == "0.0.0.0" || s == "::" || s.empty(); }

// Security headers for every answer: nothing but this server's own files on the page, no
// framing by other sites, no guessing of content types.
void secure(httplib::Response& res) {
  res.set_header("Content-Security-Policy",
                 "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; "
                 "connect-src 'self'; form-action 'none'; frame-ancestors 'none'; "
                 "base-uri 'none'");
  res.set_header("X-Content-Type-Options", "nosniff");
  res.set_header("Referrer-Policy", "no-referrer");
  res.set_header("Cache-Control", "no-store");
}

void answerError(httplib::Response& res, int status, const std::string& message) {
  std::string body = "{\"error\":";
  appendJsonText(body, message);
  body += "}\n";
  res.status = status;
  res.set_content(body, "application/json");
}

int statusOf(const Status& s) {
  return s.kind() == StatusKind::kFailure ? 500 : 400;
}

bool jsonContentType(const httplib::Request& req) {
  const std::string type = req.get_header_value("Content-Type");
  const std::string media = lower(type.substr(0, type.find(';')));
  size_t end = media.find_last_not_of(" \t");
  return media.substr(0, end == std::string::npos ? 0 : end + 1) == "application/json";
}

}  // namespace

bool hostAllowed(const std::string& host, const std::string& boundAddress, int port) {
  std::string name;
  std::string_view rest;
  if (!host.empty() && host.front() == '[') {
    const size_t close = host.find(']');
    if (close == std::string::npos) return false;
    name = host.substr(1, close - 1);
    if (!isIpv6(name)) return false;
    rest = std::string_view(host).substr(close + 1);
  } else {
    const size_t colon = host.find(':');
    if (colon != std::string::npos && host.find(':', colon + 1) != std::string::npos) {
      return false;  // an IPv6 address must be in brackets
    }
    name = host.substr(0, colon);
    if (colon != std::string::npos) rest = std::string_view(host).substr(colon);
  }
  if (!rest.empty()) {
    if (rest.front() != ':' || rest.size() == 1) return false;
    int given = 0;
    auto [end, ec] = std::from_chars(rest.data() + 1, rest.data() + rest.size(), given);
    if (ec != std::errc() || end != rest.data() + rest.size() || given != port) return false;
  }
  name = lower(name);
  if (name.empty()) return false;
  if (name == "localhost" || isLoopback(name)) return true;
  if (name == lower(boundAddress)) return true;
  // Bound to every interface, the server is reached by any of the machine's addresses; an
  // address literal cannot be rebound to another host, a DNS name could.
  return isWildcard(boundAddress) && (isIpv4(name) || isIpv6(name));
}

struct ReviewServer::Impl {
  Impl(ReviewState& s, ReviewReportSettings r) : state(s), report(std::move(r)) {}
  ReviewState& state;
  ReviewReportSettings report;
  httplib::Server http;
  // stop() may come before run() has started listening (a signal at start-up): it then waits
  // for the listening to start, or keeps run() from starting it.
  std::mutex mutex;
  bool stopRequested = false, started = false;
  std::atomic<bool> ended{false};
};

ReviewServer::ReviewServer(ReviewState& state, ReviewReportSettings report)
    : impl_(std::make_unique<Impl>(state, std::move(report))) {
  httplib::Server& http = impl_->http;
  ReviewState& st = impl_->state;
  const ReviewReportSettings& settings = impl_->report;
  // SO_REUSEADDR only: the library's default adds SO_REUSEPORT, which would let a second
  // server take the same port and share its requests instead of being refused.
  http.set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  http.set_payload_max_length(kMaxRequestBody);
  http.set_keep_alive_timeout(2);
  http.set_read_timeout(5);
  http.set_write_timeout(5);

  // Every request: this server's Host (and Origin, when a browser sends one), and for POST and
  // DELETE the JSON content type, before any handler runs. The body's size is bounded by the
  // library, which refuses a longer one before reading it (413, answered as 400 below).
  http.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    secure(res);
    // A request refused here leaves its body unread: the connection is closed after the
    // answer, so the body is never taken for the next request.
    auto refuse = [&](int status, const std::string& message) {
      answerError(res, status, message);
      res.set_header("Connection", "close");
      return httplib::Server::HandlerResponse::Handled;
    };
    if (!hostAllowed(req.get_header_value("Host"), address_, port_)) {
      return refuse(403, "this server answers requests for " + url() + " only (Host \"" +
                             req.get_header_value("Host") + "\" refused)");
    }
    if (req.has_header("Origin")) {
      std::string origin = req.get_header_value("Origin");
      const std::string scheme = "http://";
      if (origin.compare(0, scheme.size(), scheme) != 0 ||
          !hostAllowed(origin.substr(scheme.size()), address_, port_)) {
        return refuse(403, "requests from another site are refused (Origin \"" + origin + "\")");
      }
    }
    if (req.method == "POST" || req.method == "DELETE") {
      if (!jsonContentType(req)) {
        return refuse(415, "the body must be JSON sent as Content-Type: application/json");
      }
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  // The library's own refusals, with a message like every other.
  http.set_error_handler(httplib::Server::HandlerWithResponse(
      [](const httplib::Request&, httplib::Response& res) {
    if (res.status == 413) {
      answerError(res, 400, "the body is over 64 KB");
    } else if (res.body.empty()) {
      answerError(res, res.status, res.status == 404 ? "not found" : "request refused");
    }
    return httplib::Server::HandlerResponse::Handled;
  }));

  http.Get("/", [&st](const httplib::Request&, httplib::Response& res) {
    res.set_content(st.read([](const ReviewView& v) { return reviewPage(v); }),
                    "text/html; charset=utf-8");
  });
  http.Get("/content", [&st](const httplib::Request&, httplib::Response& res) {
    res.set_content(st.read([](const ReviewView& v) { return reviewContent(v); }),
                    "text/html; charset=utf-8");
  });
  http.Get("/review.css", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(page_assets::styleCss()), "text/css; charset=utf-8");
  });
  http.Get("/review.js", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(page_assets::script()), "text/javascript; charset=utf-8");
  });
  http.Get(R"(/chart/([hk])/(\d{1,6})\.svg)", [&st](const httplib::Request& req,
                                                    httplib::Response& res) {
    const ConsistencyStatistic statistic =
        req.matches[1] == "h" ? ConsistencyStatistic::H : ConsistencyStatistic::K;
    const size_t material = std::stoul(req.matches[2]);
    Rendered svg = st.read([&](const ReviewView& v) -> Rendered {
      if (material >= v.evaluation.materials.size()) {
        return Status::badUsage("there is no material " + std::to_string(material));
      }
      return consistencySvg(v.evaluation, material, statistic);
    });
    if (!svg) return answerError(res, svg.status().kind() == StatusKind::kBadUsage ? 404 : 500,
                                 svg.message());
    res.set_content(*svg, "image/svg+xml");
  });
  http.Get("/chart/level.svg", [&st](const httplib::Request&, httplib::Response& res) {
    Rendered svg = st.read([](const ReviewView& v) { return levelSvg(v.evaluation); });
    if (!svg) return answerError(res, 500, svg.message());
    res.set_content(*svg, "image/svg+xml");
  });
  http.Get("/api/evaluation", [&st](const httplib::Request&, httplib::Response& res) {
    res.set_content(st.read([](const ReviewView& v) { return evaluationJson(v.evaluation); }),
                    "application/json");
  });
  // The typeset report of `ils report`, of the state as it is, with the precision models
  // fitted to the current figures.
  http.Get("/api/report.pdf", [&st, &settings](const httplib::Request&, httplib::Response& res) {
    Rendered pdf = st.read([&](const ReviewView& v) {
      EvalData models = evalDataFromEvaluation(v.evaluation);
      calculateAllModels(models);
      TypesetReportInput in;
      in.evaluation = &v.evaluation;
      in.title = v.table.title;
      in.coordinator = settings.coordinator;
      in.date = settings.date;
      in.pdfDate = settings.pdfDate;
      in.eval = &models;
      in.modelsFromEvaluation = true;
      in.evalSource = "the materials' s_R and s_r of this evaluation";
      return renderTypesetReport(in);
    });
    if (!pdf) return answerError(res, 500, pdf.message());
    res.set_header("Content-Disposition", "inline; filename=\"report.pdf\"");
    res.set_content(*pdf, "application/pdf");
  });
  http.Get("/api/revision", [&st](const httplib::Request&, httplib::Response& res) {
    const uint64_t revision = st.read([](const ReviewView& v) { return v.revision; });
    res.set_content("{\"revision\":" + std::to_string(revision) + "}\n", "application/json");
  });
  auto change = [&st](bool add) {
    return [&st, add](const httplib::Request& req, httplib::Response& res) {
      Result<precision::Exclusion> e = parseExclusionRequest(req.body, add);
      if (!e) return answerError(res, 400, e.message());
      const Status done = add ? st.add(*e) : st.remove(*e);
      if (!done) return answerError(res, statusOf(done), done.message());
      const uint64_t revision = st.read([](const ReviewView& v) { return v.revision; });
      res.status = add ? 201 : 200;
      res.set_content("{\"revision\":" + std::to_string(revision) + "}\n", "application/json");
    };
  };
  http.Post("/api/exclusions", change(true));
  http.Delete("/api/exclusions", change(false));
}

ReviewServer::~ReviewServer() = default;

Status ReviewServer::bind(const std::string& address, int port) {
  address_ = address;
  if (port == 0) {
    port_ = impl_->http.bind_to_any_port(address);
    if (port_ < 0) port_ = 0;
  } else if (impl_->http.bind_to_port(address, port)) {
    port_ = port;
  }
  if (port_ == 0) {
    return Status::failure("cannot listen on " + address +
                               (port ? " port " + std::to_string(port) : std::string()) +
                               ": the address is not this machine's, or the port is taken",
                           StatusKind::kBadUsage);
  }
  return Status::success();
}

std::string ReviewServer::url() const {
  const bool v6 = address_.find(':') != std::string::npos;
  std::string host = address_;
  if (isWildcard(address_)) host = v6 || address_ == "::" ? "[::1]" : "127.0.0.1";
  else if (v6) host = "[" + address_ + "]";
  return "http://" + host + ":" + std::to_string(port_) + "/";
}

void ReviewServer::run() {
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    if (impl_->stopRequested) return;
    impl_->started = true;
  }
  impl_->http.listen_after_bind();
  impl_->ended = true;
}

void ReviewServer::stop() {
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->stopRequested = true;
    if (!impl_->started) return;
  }
  while (!impl_->http.is_running() && !impl_->ended) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  impl_->http.stop();
}

}  // namespace ils::cli
