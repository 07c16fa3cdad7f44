// A small WebDriver client for the review page's tests: starts the distribution's
// chromedriver on a free loopback port, opens one headless Chromium session (no sandbox, which
// Chromium cannot have as root in CI, and no display), and speaks the W3C protocol over HTTP.
// Every wait is bounded.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace ils::cli::testing {

inline const char kChromedriver[] = "/usr/bin/chromedriver";
inline const char kChromium[] = "/usr/lib/chromium/chromium";

// A loopback port nobody listens on just now.
inline int freeLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  socklen_t len = sizeof a;
  int port = 0;
  if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0) {
    port = ntohs(a.sin_port);
  }
  if (fd >= 0) close(fd);
  return port;
}

// Calls `done` every 50 ms until it holds or `seconds` have passed; whether it held.
inline bool waitFor(const std::function<bool()>& done, double seconds = 15) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

inline std::string base64Decoded(const std::string& text) {
  std::string out;
  uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    int v = c >= 'A' && c <= 'Z'   ? c - 'A'
            : c >= 'a' && c <= 'z' ? c - 'a' + 26
            : c >= '0' && c <= '9' ? c - '0' + 52
            : c == '+'             ? 62
            : c == '/'             ? 63
                                   : -1;
    if (v < 0) continue;
    bits = (bits << 6) | static_cast<uint32_t>(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  return out;
}

class Browser {
 public:
  using json = nlohmann::json;

  // Starts chromedriver and a session; ok() says whether both came up. `profileDir` is an
  // empty directory for the browser's profile.
  explicit Browser(const std::string& profileDir) {
    port_ = freeLoopbackPort();
    const std::string portArg = "--port=" + std::to_string(port_);
    std::vector<std::string> args = {kChromedriver, portArg, "--silent",
                                     "--allowed-ips=127.0.0.1"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Its own process group, so that its browser goes with it at the end.
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    if (posix_spawn(&driver_, kChromedriver, nullptr, &attr, argv.data(), environ) != 0) {
      driver_ = -1;
    }
    posix_spawnattr_destroy(&attr);
    if (driver_ < 0) return;
    client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
    client_->set_read_timeout(60);
    if (!waitFor([&] {
          auto r = client_->Get("/status");
          return r && r->status == 200;
        })) {
      return;
    }
    json caps = {{"capabilities",
                  {{"alwaysMatch",
                    {{"browserName", "chrome"},
                     {"goog:chromeOptions",
                      {{"binary", kChromium},
                       {"args",
                        {"--headless=new", "--no-sandbox", "--disable-gpu",
                         "--disable-dev-shm-usage", "--no-first-run",
                         "--window-size=1280,1600", "--user-data-dir=" + profileDir}}}}}}}}};
    json created = call("POST", "/session", caps);
    if (created.contains("sessionId")) session_ = created["sessionId"].get<std::string>();
  }

  ~Browser() {
    if (!session_.empty()) call("DELETE", "/session/" + session_, nullptr);
    if (driver_ > 0) {
      kill(-driver_, SIGTERM);
      int status = 0;
      waitpid(driver_, &status, 0);
    }
  }
  Browser(const Browser&) = delete;
  Browser& operator=(const Browser&) = delete;

  bool ok() const { return !session_.empty(); }
  const std::string& error() const { return error_; }

  void open(const std::string& url) { command("POST", "/url", {{"url", url}}); }

  // The first element matching the CSS selector, or nullopt.
  std::optional<std::string> find(const std::string& css) {
    json v = command("POST", "/element", {{"using", "css selector"}, {"value", css}}, false);
    if (!v.is_object() || v.contains("error")) return std::nullopt;
    return v.begin().value().get<std::string>();
  }
  void click(const std::string& css) {
    auto e = find(css);
    ASSERT_TRUE(e) << "no element " << css;
    command("POST", "/element/" + *e + "/click", json::object());
  }
  void type(const std::string& css, const std::string& text) {
    auto e = find(css);
    ASSERT_TRUE(e) << "no element " << css;
    command("POST", "/element/" + *e + "/value", {{"text", text}});
  }
  // The rendered text of the first match, "" when there is none.
  std::string text(const std::string& css) {
    auto e = find(css);
    if (!e) return "";
    json v = command("GET", "/element/" + *e + "/text", nullptr);
    return v.is_string() ? v.get<std::string>() : "";
  }
  // Runs `script` (a function body) in the page; its return value.
  json run(const std::string& script) {
    return command("POST", "/execute/sync", {{"script", script}, {"args", json::array()}});
  }
  // The page as a PNG.
  std::string screenshot() {
    json v = command("GET", "/screenshot", nullptr);
    return v.is_string() ? base64Decoded(v.get<std::string>()) : "";
  }

 private:
  json call(const std::string& method, const std::string& path, const json& body) {
    httplib::Result r = method == "GET"      ? client_->Get(path.c_str())
                        : method == "DELETE" ? client_->Delete(path.c_str())
                                             : client_->Post(path.c_str(), body.dump(),
                                                             "application/json");
    if (!r) {
      error_ = "no answer from chromedriver to " + method + " " + path;
      return json();
    }
    json v = json::parse(r->body, nullptr, false);
    if (v.is_discarded() || !v.contains("value")) {
      error_ = "chromedriver: " + r->body;
      return json();
    }
    if (r->status != 200) error_ = v["value"].dump();
    return v["value"];
  }
  json command(const std::string& method, const std::string& path, const json& body,
               bool expectOk = true) {
    json v = call(method, "/session/" + session_ + path, body);
    if (expectOk && v.is_object() && v.contains("error")) {
      ADD_FAILURE() << method << " " << path << ": " << v.dump();
    }
    return v;
  }

  pid_t driver_ = -1;
  int port_ = 0;
  std::unique_ptr<httplib::Client> client_;
  std::string session_;
  std::string error_;
};

}  // namespace ils::cli::testing
