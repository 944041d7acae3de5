// The page of a run (--html) in a real browser: headless Chromium, driven
// by the DevTools protocol (support/page_check.py), opens it from disk.
// Every picture decodes, every sound has a source it plays, every font
// loads, nothing is asked for outside the folder and nothing runs, however
// hostile the movie's texts and names.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/support/PageMovies.hpp"
#include "tests/support/TestFiles.hpp"

namespace {

using namespace swftest;
using nlohmann::json;

// Where screenshots stay for a look by hand: ZORBX_PAGE_SHOTS, or the
// test's own folder.
std::string ShotPath(const TempDir& dir, const std::string& name) {
  const char* folder = std::getenv("ZORBX_PAGE_SHOTS");
  return (folder != nullptr ? std::string(folder) : dir.Path()) + "/" + name;
}

// Everything the page asked for is a file of the folder `out`. The
// browser's own sound controls draw their icons from data: URLs, which
// leave nothing.
void ExpectRequestsInside(const json& check, const std::string& out) {
  const std::string inside = "file://" + out + "/";
  EXPECT_GT(check.at("requests").size(), 0u);
  for (const json& request : check.at("requests")) {
    const std::string url = request.get<std::string>();
    if (url.compare(0, 5, "data:") == 0) {
      continue;
    }
    EXPECT_EQ(url.compare(0, inside.size(), inside), 0) << url;
    EXPECT_EQ(url.find("/../"), std::string::npos) << url;
  }
  EXPECT_EQ(check.at("errors"), json::array());
  EXPECT_EQ(check.at("failed"), json::array());
  EXPECT_EQ(check.at("dialogs"), json::array());
}

TEST(HtmlPageBrowser, EveryKindShowsAndNothingLeavesTheFolder) {
  TempDir dir;
  WriteFile(dir / "movie.swf", EveryKindMovie(dir));
  const RunResult run = RunZorbxProgram(dir.Path(), {"-A", "--html", "-o", "out", "movie.swf"});
  ASSERT_EQ(run.exitStatus, 0) << run.errors;
  const json check = OpenInChromium(dir / "out/index.html", ShotPath(dir, "every-kind.png"));
  ASSERT_TRUE(check.at("loaded").get<bool>());
  const json& probe = check.at("probe");

  // Pictures 1, 2 and 3 (its JPEG and its PNG), shape 4, morph shape 5 (two).
  struct Image {
    const char* src;
    int width;
    int height;
  } images[] = {{"./movie1.jpg", 40, 30},    {"./movie2.png", 8, 32},   {"./movie3.jpg", 24, 24},
                {"./movie3.png", 24, 24},    {"./movie4.svg", 100, 50}, {"./movie5.svg", 100, 50},
                {"./movie5_end.svg", 20, 10}};
  ASSERT_EQ(probe.at("images").size(), std::size(images));
  for (std::size_t i = 0; i < std::size(images); ++i) {
    SCOPED_TRACE(images[i].src);
    const json& image = probe.at("images")[i];
    EXPECT_EQ(image.at("src"), images[i].src);
    EXPECT_GT(image.at("natural").get<int>(), 0);
    EXPECT_EQ(image.at("width").get<int>(), images[i].width);
    EXPECT_EQ(image.at("height").get<int>(), images[i].height);
  }
  struct Sound {
    const char* src;
    const char* type;
  } sounds[] = {{"./movie6.mp3", "audio/mpeg"}, {"./movie7.wav", "audio/wav"}};
  ASSERT_EQ(probe.at("audios").size(), std::size(sounds));
  for (std::size_t i = 0; i < std::size(sounds); ++i) {
    SCOPED_TRACE(sounds[i].src);
    const json& source = probe.at("audios")[i].at(0);
    EXPECT_EQ(source.at("src"), sounds[i].src);
    EXPECT_EQ(source.at("type"), sounds[i].type);
    EXPECT_NE(source.at("play"), "") << source.dump();
  }
  ASSERT_EQ(probe.at("fonts").size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(probe.at("fonts")[i].at("family"), "f" + std::to_string(i + 1));
    EXPECT_EQ(probe.at("fonts")[i].at("status"), "loaded");
  }
  EXPECT_EQ(probe.at("samples"), json::array({"f1", "f2"}));
  const std::string text = probe.at("text").get<std::string>();
  for (const char* shown :
       {"AB", "Zx", "Zorbel text", "VP6, 64 \xC3\x97 48, 2 frames", "Type: image/png", "Movies: 1"}) {
    EXPECT_NE(text.find(shown), std::string::npos) << shown;
  }
  ExpectRequestsInside(check, dir / "out");
}

TEST(HtmlPageBrowser, HostileTextsAndNamesRunNothing) {
  TempDir dir;
  // What a file name can hold: anything but '/' and NUL.
  const std::string names[] = {"\"><img src=x onerror=alert(5)>", "javascript:alert(6)", "%2e%2e",
                               "<script>alert(7)<\\script>", "bytes \xFF\xFE"};
  std::vector<std::string> arguments = {"--fonts", "--texts", "--names", "--html", "-o", "out"};
  for (const std::string& name : names) {
    WriteFile(dir / (name + ".swf"), HostileMovie());
    arguments.push_back(name + ".swf");
  }
  const RunResult run = RunZorbxProgram(dir.Path(), arguments);
  ASSERT_EQ(run.exitStatus, 0) << run.errors;
  const json check = OpenInChromium(dir / "out/index.html", ShotPath(dir, "hostile.png"));
  ASSERT_TRUE(check.at("loaded").get<bool>());
  const json& probe = check.at("probe");
  // Only what the page asks for: no image (no picture or shape), no script,
  // no handler; one font a movie.
  const std::set<std::string> allowed = {"html", "head", "meta",    "title", "style", "body", "header", "h1",
                                         "h2",   "div",  "section", "p",     "b",     "a",    "nav"};
  for (const auto& [tag, count] : probe.at("elements").items()) {
    EXPECT_EQ(allowed.count(tag), 1u) << tag << " x " << count;
  }
  EXPECT_EQ(probe.at("handlers"), 0);
  EXPECT_EQ(probe.at("images").size(), 0u);
  EXPECT_EQ(probe.at("fonts").size(), std::size(names));
  for (const json& link : probe.at("links")) {
    EXPECT_EQ(link.get<std::string>().compare(0, 2, "./"), 0) << link;
    EXPECT_EQ(link.get<std::string>().find(':'), std::string::npos) << link;
  }
  const std::string text = probe.at("text").get<std::string>();
  for (const std::string& shown :
       {std::string("<script>alert(1)</script>"), std::string("\"><img src=x onerror=alert(2)>"),
        std::string("../../etc/passwd"), std::string("javascript:alert(4)"),
        std::string("bytes \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD not UTF-8"), std::string(300, 'W'), names[0],
        names[1], names[3], std::string("sym<script>alert(1)</script>"), std::string("sym../../etc/passwd"),
        "sym" + std::string(10000, 'W')}) {
    EXPECT_NE(text.find(shown), std::string::npos) << shown.substr(0, 60);
  }
  // Each movie's texts as text, each stray byte as U+FFFD, the long one cut
  // to its first 300 characters.
  const std::string shownTexts[] = {
      "<script>alert(1)</script>\n", "\"><img src=x onerror=alert(2)>\n",
      "'><svg onload=alert(3)>\n",   "../../etc/passwd\n",
      "javascript:alert(4)\n",       "bytes \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD not UTF-8\n",
      std::string(300, 'W')};
  const json& texts = probe.at("texts");
  ASSERT_EQ(texts.size(), std::size(shownTexts) * std::size(names));
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(texts[i], shownTexts[i % std::size(shownTexts)]) << i;
  }
  ExpectRequestsInside(check, dir / "out");
}

}  // namespace
