#include "ils/serve/review_server.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

#include "ils/serve/review_test_support.h"
#include "render/test_support.h"

namespace ils::cli {
namespace {

using testing::ServedReview;
using testing::reviewTable;

const char kJson[] = "application/json";

uint64_t revisionOf(ServedReview& s) {
  return s.state().read([](const ReviewView& v) { return v.revision; });
}

double sROf(ServedReview& s, size_t material) {
  return s.state().read([&](const ReviewView& v) { return v.evaluation.materials[material].sR; });
}

TEST(ReviewServerTest, ExcludesAndTakesBackALaboratoryWritingTheFileEachTime) {
  render_test::TempDir dir;
  const std::string file = dir.file("exclusions.csv");
  ServedReview served(reviewTable(), file);
  ASSERT_TRUE(served.ok());
  httplib::Client client("127.0.0.1", served.port());
  const double before = sROf(served, 0);

  auto added = client.Post("/api/exclusions",
                           R"({"laboratory":"L5","material":null,"replicate":null,)"
                           R"("reason":"sample spoiled, \"per\" the lab"})",
                           kJson);
  ASSERT_TRUE(added);
  EXPECT_EQ(added->status, 201) << added->body;
  EXPECT_LT(sROf(served, 0), before);
  EXPECT_EQ(render_test::run("cat " + file),
            "laboratory,material,replicate,reason\n"
            "L5,,,\"sample spoiled, \"\"per\"\" the lab\"\n");

  auto page = client.Get("/content");
  ASSERT_TRUE(page);
  EXPECT_NE(page->body.find("sample spoiled, &quot;per&quot; the lab"), std::string::npos);

  auto removed = client.Delete("/api/exclusions", R"({"laboratory":"L5"})", kJson);
  ASSERT_TRUE(removed);
  EXPECT_EQ(removed->status, 200) << removed->body;
  EXPECT_DOUBLE_EQ(sROf(served, 0), before);
  EXPECT_EQ(render_test::run("cat " + file), "laboratory,material,replicate,reason\n");
  EXPECT_EQ(revisionOf(served), 2u);
}

TEST(ReviewServerTest, RefusesEachBadRequestWith400AndChangesNothing) {
  render_test::TempDir dir;
  const std::string file = dir.file("exclusions.csv");
  ServedReview served(reviewTable(), file,
                      {{"L2", "M2", "1", "transcription error", }});
  ASSERT_TRUE(served.ok());
  httplib::Client client("127.0.0.1", served.port());
  struct Case {
    const char* what;
    std::string method, body, message;
  };
  const Case cases[] = {
      {"unknown laboratory", "POST", R"({"laboratory":"L9","reason":"x"})", "L9"},
      {"unknown material", "POST", R"({"laboratory":"L1","material":"M7","reason":"x"})", "M7"},
      {"unknown replicate", "POST",
       R"({"laboratory":"L1","material":"M1","replicate":"9","reason":"x"})", "9"},
      {"missing reason", "POST", R"({"laboratory":"L1"})", "reason"},
      {"empty reason", "POST", R"({"laboratory":"L1","reason":"  "})", "reason"},
      {"malformed JSON", "POST", R"({"laboratory":"L1",)", "JSON"},
      {"not an object", "POST", R"(["L1"])", "object"},
      {"unknown key", "POST", R"({"laboratory":"L1","reason":"x","lab":"L2"})", "lab"},
      {"number for a code", "POST", R"({"laboratory":1,"reason":"x"})", "laboratory"},
      {"replicate without material", "POST", R"({"laboratory":"L1","replicate":"1","reason":"x"})",
       "material"},
      {"control character", "POST", R"({"laboratory":"L1","reason":"a\u001bb"})", "control"},
      {"already excluded", "POST",
       R"({"laboratory":"L2","material":"M2","replicate":"1","reason":"again"})", "already"},
      {"body over 64 KB", "POST",
       R"({"laboratory":"L1","reason":")" + std::string(kMaxRequestBody, 'x') + "\"}", "64 KB"},
      {"nothing to take back", "DELETE", R"({"laboratory":"L1"})", "no exclusion"},
      {"malformed JSON to delete", "DELETE", "{", "JSON"},
  };
  const std::string fileBefore = render_test::run("cat " + file + " 2>/dev/null");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto res = c.method == "POST" ? client.Post("/api/exclusions", c.body, kJson)
                                  : client.Delete("/api/exclusions", c.body, kJson);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400);
    EXPECT_NE(res->body.find("\"error\""), std::string::npos) << res->body;
    EXPECT_NE(res->body.find(c.message), std::string::npos) << res->body;
  }
  EXPECT_EQ(revisionOf(served), 0u);
  EXPECT_EQ(render_test::run("cat " + file + " 2>/dev/null"), fileBefore);
  served.state().read([](const ReviewView& v) {
    EXPECT_EQ(v.evaluation.options.exclusions.size(), 1u);
    return 0;
  });
}

// An exclusions file that cannot be written: 500 with the reason, and the change is not made,
// so the file never lags behind what the page shows.
TEST(ReviewServerTest, TakesAChangeBackWhenTheFileCannotBeWritten) {
  render_test::TempDir dir;
  ServedReview served(reviewTable(), dir.file("missing/exclusions.csv"));
  ASSERT_TRUE(served.ok());
  httplib::Client client("127.0.0.1", served.port());
  auto res = client.Post("/api/exclusions", R"({"laboratory":"L1","reason":"x"})", kJson);
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 500);
  EXPECT_NE(res->body.find("could not write"), std::string::npos) << res->body;
  EXPECT_EQ(revisionOf(served), 0u);
  served.state().read([](const ReviewView& v) {
    EXPECT_TRUE(v.evaluation.options.exclusions.empty());
    return 0;
  });
}

TEST(ReviewServerTest, RefusesOtherHostsOriginsAndFormPosts) {
  ServedReview served(reviewTable());
  ASSERT_TRUE(served.ok());
  httplib::Client client("127.0.0.1", served.port());
  const std::string port = std::to_string(served.port());
  const std::string body = R"({"laboratory":"L1","reason":"x"})";

  // A DNS name pointed at this machine by another site (rebinding).
  auto rebound = client.Get("/", {{"Host", "attacker.example:" + port}});
  ASSERT_TRUE(rebound);
  EXPECT_EQ(rebound->status, 403);
  auto wrongPort = client.Get("/api/revision", {{"Host", "localhost:1"}});
  ASSERT_TRUE(wrongPort);
  EXPECT_EQ(wrongPort->status, 403);
  auto local = client.Get("/api/revision", {{"Host", "localhost:" + port}});
  ASSERT_TRUE(local);
  EXPECT_EQ(local->status, 200);

  auto foreign = client.Post("/api/exclusions", {{"Origin", "http://attacker.example"}}, body,
                             kJson);
  ASSERT_TRUE(foreign);
  EXPECT_EQ(foreign->status, 403);
  // On one kept-alive connection: a refused body is not read as the next request.
  httplib::Client kept("127.0.0.1", served.port());
  kept.set_keep_alive(true);
  for (const char* type : {"text/plain", "application/x-www-form-urlencoded",
                           "multipart/form-data; boundary=x"}) {
    SCOPED_TRACE(type);
    auto form = kept.Post("/api/exclusions", body, type);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->status, 415);
    auto next = kept.Get("/api/revision");
    ASSERT_TRUE(next);
    EXPECT_EQ(next->status, 200) << next->body;
  }
  auto typed = client.Post("/api/exclusions", body, "application/json; charset=utf-8");
  ASSERT_TRUE(typed);
  EXPECT_EQ(typed->status, 201) << typed->body;
  EXPECT_EQ(revisionOf(served), 1u);
}

TEST(ReviewServerTest, ShowsEveryTextOfTheDataAsText) {
  ServedReview served(reviewTable());
  ASSERT_TRUE(served.ok());
  httplib::Client client("127.0.0.1", served.port());
  auto page = client.Get("/");
  ASSERT_TRUE(page);
  ASSERT_EQ(page->status, 200);
  const std::string& html = page->body;
  EXPECT_NE(html.find("&lt;script&gt;"), std::string::npos);
  EXPECT_NE(html.find("A&amp;B &quot;q&quot; &#39;x&#39;"), std::string::npos);
  EXPECT_NE(html.find("<h1>Review &lt;test&gt; &amp; &quot;study&quot;</h1>"), std::string::npos);
  EXPECT_EQ(html.find("<script>"), std::string::npos);
  EXPECT_EQ(html.find("A&B"), std::string::npos);
  EXPECT_EQ(html.find("<test>"), std::string::npos);
  EXPECT_NE(page->get_header_value("Content-Security-Policy").find("script-src 'self'"),
            std::string::npos);
}

TEST(ReviewServerTest, ServesTheChartsAsSvg) {
  ServedReview served(reviewTable());
  ASSERT_TRUE(served.ok());
  httplib::Client client("127.0.0.1", served.port());
  for (const char* path : {"/chart/h/0.svg", "/chart/k/2.svg", "/chart/level.svg"}) {
    SCOPED_TRACE(path);
    auto svg = client.Get(path);
    ASSERT_TRUE(svg);
    EXPECT_EQ(svg->status, 200);
    EXPECT_EQ(svg->get_header_value("Content-Type"), "image/svg+xml");
    EXPECT_NE(svg->body.find("<svg"), std::string::npos);
  }
  auto missing = client.Get("/chart/h/3.svg");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);
}

// A material of 600 laboratories x 10 results lists its flagged and excluded cells only, and
// no single result, so the page stays a size a browser takes.
TEST(ReviewServerTest, ListsTheCellsToActOnInALargeMaterial) {
  precision::ResultTable t;
  t.title = "large";
  t.materials = {"M"};
  for (int k = 1; k <= 10; ++k) t.replicates.push_back(std::to_string(k));
  for (uint32_t l = 0; l < 600; ++l) {
    t.laboratories.push_back("L" + std::to_string(l + 1));
    for (uint32_t k = 0; k < 10; ++k) {
      // Laboratory L1 is far off; the others spread a little around 10.
      const double v = l == 0 ? 20.0 + 0.1 * k : 10.0 + 0.01 * ((l * 7 + k * 3) % 11);
      t.rows.push_back({l, 0, k, 0, v, 0});
    }
  }
  ServedReview served(std::move(t), "", {{"L2", "", "", "late"}});
  ASSERT_TRUE(served.ok());
  httplib::Client client("127.0.0.1", served.port());
  auto page = client.Get("/content");
  ASSERT_TRUE(page);
  const std::string& html = page->body;
  EXPECT_NE(html.find("Of 600 laboratories, those flagged or excluded are listed."),
            std::string::npos);
  EXPECT_NE(html.find("Single results are not listed (6000 in this material)"), std::string::npos);
  EXPECT_NE(html.find("<tr data-lab=\"L1\">"), std::string::npos);
  EXPECT_NE(html.find("<tr class=\"excluded\" data-lab=\"L2\">"), std::string::npos);
  EXPECT_EQ(html.find("data-lab=\"L3\""), std::string::npos);
  EXPECT_EQ(html.find("class=\"result\""), std::string::npos);
  EXPECT_EQ(html.find("class=\"result excluded\""), std::string::npos);
  EXPECT_LT(html.size(), 20000u);
}

TEST(ReviewServerTest, HostAllowed) {
  struct Case {
    const char* host;
    const char* bound;
    bool allowed;
  };
  const Case cases[] = {
      {"127.0.0.1:8080", "127.0.0.1", true},  {"localhost:8080", "127.0.0.1", true},
      {"LocalHost", "127.0.0.1", true},       {"[::1]:8080", "::1", true},
      {"127.0.0.1:8081", "127.0.0.1", false}, {"evil.example:8080", "127.0.0.1", false},
      {"", "127.0.0.1", false},               {"::1:8080", "::1", false},
      {"127.0.0.1:", "127.0.0.1", false},     {"127.0.0.1:80x", "127.0.0.1", false},
      {"192.168.1.5:8080", "192.168.1.5", true}, {"192.168.1.6:8080", "192.168.1.5", false},
      {"10.0.0.7:8080", "0.0.0.0", true},     {"myhost.lan:8080", "0.0.0.0", false},
      {"[fe80::1]:8080", "::", true},         {"[::1", "::1", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hostAllowed(c.host, c.bound, 8080), c.allowed) << c.host << " bound " << c.bound;
  }
}

}  // namespace
}  // namespace ils::cli
