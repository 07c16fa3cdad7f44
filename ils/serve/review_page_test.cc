// The review page driven in headless Chromium, as a reviewer uses it.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "ils/evaluation_options.h"
#include "ils/serve/review_test_support.h"
#include "ils/serve/webdriver_test_support.h"
#include "render/test_support.h"

namespace ils::cli {
namespace {

using testing::Browser;
using testing::ServedReview;
using testing::reviewTable;
using testing::waitFor;

bool haveBrowser() {
  return access(testing::kChromedriver, X_OK) == 0 && access(testing::kChromium, X_OK) == 0;
}

std::string revisionShown(Browser& b) {
  auto v = b.run("const c = document.getElementById('content'); return c ? c.dataset.revision : '';");
  return v.is_string() ? v.get<std::string>() : "";
}

// The exclusions of a file as every command reads them.
std::vector<precision::Exclusion> exclusionsIn(const std::string& file) {
  EvaluationRequest request;
  request.exclusionsFile = file;
  DiskFileSystem files;
  Result<precision::EvaluationOptions> options = evaluationOptions(request, files);
  EXPECT_TRUE(options) << options.message();
  return options ? options->exclusions : std::vector<precision::Exclusion>{};
}

std::string fetch(int port, const std::string& path) {
  httplib::Client client("127.0.0.1", port);
  auto r = client.Get(path.c_str());
  return r ? r->body : "";
}

TEST(ReviewPageTest, ExcludesALaboratoryWithAReasonAndTakesItBack) {
  if (!haveBrowser()) GTEST_SKIP() << "chromium and chromium-driver are not installed";
  render_test::TempDir dir;
  const std::string file = dir.file("exclusions.csv");
  ServedReview served(reviewTable(), file);
  ASSERT_TRUE(served.ok());
  render_test::run("mkdir -p " + dir.file("profile"));
  Browser b(dir.file("profile"));
  ASSERT_TRUE(b.ok()) << b.error();

  b.open(served.url());
  const std::string sR = "#material-0 td[data-figure=sR]";
  const std::string before = b.text(sR);
  ASSERT_FALSE(before.empty());
  const std::string hChart = "return document.querySelector('#material-0 img').src;";
  const std::string chartBefore = b.run(hChart).get<std::string>();
  const std::string svgBefore = fetch(served.port(), "/chart/h/0.svg");

  b.click("#material-0 tr[data-lab=L5] button.lab");
  ASSERT_TRUE(waitFor([&] { return b.run("return document.getElementById('reason-dialog').open;") == true; }));
  EXPECT_EQ(b.text("#reason-target"), "laboratory L5");
  b.type("#reason", "sample arrived thawed");
  b.click("#reason-ok");
  ASSERT_TRUE(waitFor([&] { return revisionShown(b) == "1"; })) << b.text("#status");

  EXPECT_NE(b.text(sR), before);
  EXPECT_NE(b.run(hChart).get<std::string>(), chartBefore);
  EXPECT_NE(fetch(served.port(), "/chart/h/0.svg"), svgBefore);
  EXPECT_TRUE(waitFor([&] {
    return b.run("const i = document.querySelector('#material-0 img');"
                 "return i.complete && i.naturalWidth > 0;") == true;
  }));
  EXPECT_EQ(b.text("#exclusions li .reason"), "sample arrived thawed");
  EXPECT_NE(b.text("#material-0 .changed").find("laboratory L5: sample arrived thawed"),
            std::string::npos)
      << b.text("#material-0 .changed");
  EXPECT_EQ(render_test::run("cat " + file),
            "laboratory,material,replicate,reason\nL5,,,sample arrived thawed\n");

  // Reloaded, the page shows what the server and the file hold; served again from the file,
  // as `ils serve --exclusions` reads it at start, it shows the same.
  b.open(served.url());
  EXPECT_EQ(revisionShown(b), "1");
  EXPECT_EQ(b.text("#exclusions li .reason"), "sample arrived thawed");
  {
    ServedReview again(reviewTable(), file, exclusionsIn(file));
    ASSERT_TRUE(again.ok());
    b.open(again.url());
    EXPECT_EQ(b.text("#exclusions li .reason"), "sample arrived thawed");
    EXPECT_NE(b.text(sR), before);
  }

  b.open(served.url());
  b.click("#exclusions button.restore");
  ASSERT_TRUE(waitFor([&] { return revisionShown(b) == "2"; })) << b.text("#status");
  EXPECT_EQ(b.text(sR), before);
  EXPECT_EQ(b.text("#exclusions .none"), "None.");
  EXPECT_EQ(render_test::run("cat " + file), "laboratory,material,replicate,reason\n");

  ServedReview again(reviewTable(), file, exclusionsIn(file));
  ASSERT_TRUE(again.ok());
  b.open(again.url());
  EXPECT_EQ(b.text(sR), before);
  EXPECT_EQ(b.text("#exclusions .none"), "None.");

  if (const char* shot = std::getenv("ILS_SERVE_SCREENSHOT")) {
    b.open(served.url());
    std::ofstream(shot, std::ios::binary) << b.screenshot();
  }
}

TEST(ReviewPageTest, ExcludesACellAndAResultAndShowsNamesAsText) {
  if (!haveBrowser()) GTEST_SKIP() << "chromium and chromium-driver are not installed";
  render_test::TempDir dir;
  ServedReview served(reviewTable());
  ASSERT_TRUE(served.ok());
  render_test::run("mkdir -p " + dir.file("profile"));
  Browser b(dir.file("profile"));
  ASSERT_TRUE(b.ok()) << b.error();
  b.open(served.url());

  // The codes are shown as written and nothing of them runs.
  EXPECT_EQ(b.text("#material-0 .cells tbody tr:nth-child(3) button.lab"), "<script>");
  EXPECT_EQ(b.text("#material-0 .cells tbody tr:nth-child(4) button.lab"), "A&B \"q\" 'x'");
  EXPECT_EQ(b.text("h1"), "Review <test> & \"study\"");
  EXPECT_EQ(b.run("return document.scripts.length;"), 1);

  // A cell of the laboratory with quotes in its code, then one result of <script>.
  b.click("#material-1 .cells tbody tr:nth-child(4) button.cell");
  ASSERT_TRUE(waitFor([&] { return b.run("return document.getElementById('reason-dialog').open;") == true; }));
  EXPECT_EQ(b.text("#reason-target"), "laboratory A&B \"q\" 'x', material M2");
  b.type("#reason", "vial <broken> & \"lost\"");
  b.click("#reason-ok");
  ASSERT_TRUE(waitFor([&] { return revisionShown(b) == "1"; })) << b.text("#status");
  EXPECT_EQ(b.text("#exclusions li .reason"), "vial <broken> & \"lost\"");
  EXPECT_EQ(b.run("return document.querySelector('#material-1 .cells tbody tr:nth-child(4)').className;"),
            "excluded");

  b.click("#material-2 .cells tbody tr:nth-child(3) button.result");
  ASSERT_TRUE(waitFor([&] { return b.run("return document.getElementById('reason-dialog').open;") == true; }));
  EXPECT_EQ(b.text("#reason-target"), "laboratory <script>, material M3, replicate 1");
  b.type("#reason", "typed twice");
  b.click("#reason-ok");
  ASSERT_TRUE(waitFor([&] { return revisionShown(b) == "2"; })) << b.text("#status");
  served.state().read([](const ReviewView& v) {
    const auto& e = v.evaluation.options.exclusions;
    EXPECT_EQ(e.size(), 2u);
    if (e.size() == 2) {
      EXPECT_EQ(e[0], (precision::Exclusion{"A&B \"q\" 'x'", "M2", "", "vial <broken> & \"lost\""}));
      EXPECT_EQ(e[1], (precision::Exclusion{"<script>", "M3", "1", "typed twice"}));
    }
    return 0;
  });
  EXPECT_EQ(b.run("return document.scripts.length;"), 1);
}

TEST(ReviewPageTest, ASecondBrowserSeesTheChange) {
  if (!haveBrowser()) GTEST_SKIP() << "chromium and chromium-driver are not installed";
  render_test::TempDir dir;
  ServedReview served(reviewTable());
  ASSERT_TRUE(served.ok());
  render_test::run("mkdir -p " + dir.file("profile"));
  Browser b(dir.file("profile"));
  ASSERT_TRUE(b.ok()) << b.error();
  b.open(served.url());
  ASSERT_EQ(revisionShown(b), "0");
  // Another reviewer excludes a laboratory through the API; the open page follows.
  httplib::Client other("127.0.0.1", served.port());
  auto r = other.Post("/api/exclusions", R"({"laboratory":"L2","reason":"late"})",
                      "application/json");
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 201);
  EXPECT_TRUE(waitFor([&] { return revisionShown(b) == "1"; }));
  EXPECT_EQ(b.text("#exclusions li .reason"), "late");
}

}  // namespace
}  // namespace ils::cli
