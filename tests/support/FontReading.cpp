/*
 * Gets a second opinion on font files from a Python script. ReadWithFontTools names a JSON file in
 * a temporary directory, Run starts the script and waits for it, and FromJson turns each entry of
 * the result into a FontReading. A failed run throws, while a font that did not load is reported
 * in its own reading. CanonicalContours stands apart from this path: it brings contour lists into
 * one form so that they can be compared with ==.
 */
#include "tests/support/FontReading.hpp"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

#include "tests/support/TestFiles.hpp"

// POSIX leaves this declaration to the program; it passes the test's own environment on to the
// child.
extern char** environ;

namespace swftest {

namespace {

constexpr const char* kPython = "/usr/bin/python3";

void Run(std::vector<std::string> arguments) {
  if (access(kPython, X_OK) != 0) {
    throw std::runtime_error(std::string(kPython) + " (with python3-fonttools) is needed by this test");
  }
  // These pointers lead into the strings of `arguments`, which must stay unchanged until the
  // spawn; taking the vector by value gives the writable characters argv wants.
  std::vector<char*> argv;
  for (std::string& a : arguments) {
    argv.push_back(a.data());
  }
  // The spawn finds the end of the list by this null pointer.
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, kPython, nullptr, nullptr, argv.data(), environ) != 0) {
    throw std::runtime_error("cannot run " + std::string(kPython));
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal has no exit code, so WIFEXITED has to be asked first.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error("read_fonts.py failed (is python3-fonttools installed?)");
  }
}

FontReading FromJson(const nlohmann::json& j) {
  FontReading r;
  r.complaints = j.at("complaints").get<std::vector<std::string>>();
  // With an error, just it and the complaints are filled in; the other fields keep their defaults.
  if (j.contains("error")) {
    r.error = j.at("error").get<std::string>();
    return r;
  }
  r.tables = j.at("tables").get<std::vector<std::string>>();
  for (const auto& g : j.at("glyphs")) {
    ReadGlyph glyph;
    for (const auto& c : g.at("contours")) {
      ReadContour contour;
      for (const auto& p : c) {
        contour.push_back(ReadPoint{p.at(0).get<int>(), p.at(1).get<int>(), p.at(2).get<int>() != 0});
      }
      glyph.contours.push_back(contour);
    }
    glyph.advance = g.at("advance").get<int>();
    glyph.lsb = g.at("lsb").get<int>();
    glyph.box = g.at("box").get<std::array<int, 4>>();
    r.glyphs.push_back(glyph);
  }
  r.kerning = j.at("kerning").get<std::vector<std::array<int, 3>>>();
  for (const auto& [key, table] : j.at("cmaps").items()) {
    // Makes the entry even when the table has no codes, so an empty cmap still shows as present.
    r.cmaps[key];
    for (const auto& [code, glyph] : table.items()) {
      // JSON object keys are strings, so the codes come back through stoi.
      r.cmaps[key][std::stoi(code)] = glyph.get<int>();
    }
  }
  for (const auto& [id, name] : j.at("names").items()) {
    r.names[std::stoi(id)] = name.get<std::string>();
  }
  const auto& head = j.at("head");
  r.unitsPerEm = head.at("unitsPerEm").get<int>();
  r.macStyle = head.at("macStyle").get<int>();
  r.headBox = head.at("box").get<std::array<int, 4>>();
  const auto& hhea = j.at("hhea");
  r.ascent = hhea.at("ascent").get<int>();
  r.descent = hhea.at("descent").get<int>();
  r.lineGap = hhea.at("lineGap").get<int>();
  const auto& os2 = j.at("os2");
  r.fsSelection = os2.at("fsSelection").get<int>();
  r.weight = os2.at("weight").get<int>();
  r.typo = os2.at("typo").get<std::array<int, 3>>();
  r.postFormat = j.at("post").get<double>();
  r.fileSumOk = j.at("fileSumOk").get<bool>();
  return r;
}

}  // namespace

// Rotating keeps the direction: (150, 500), (300, 0), (0, 0) becomes (0, 0), (150, 500), (300, 0),
// while the same triangle drawn the other way still compares unequal. A contour without on-curve
// points is left as it is.
std::vector<ReadContour> CanonicalContours(std::vector<ReadContour> contours) {
  for (ReadContour& c : contours) {
    auto least = c.end();
    for (auto p = c.begin(); p != c.end(); ++p) {
      if (p->onCurve &&
          (least == c.end() || std::make_pair(p->x, p->y) < std::make_pair(least->x, least->y))) {
        least = p;
      }
    }
    if (least != c.end()) {
      std::rotate(c.begin(), least, c.end());
    }
  }
  // Looks at first points alone, which the rotation has made the least ones; each contour must
  // therefore have a point.
  std::sort(contours.begin(), contours.end(), [](const ReadContour& a, const ReadContour& b) {
    return std::make_pair(a[0].x, a[0].y) < std::make_pair(b[0].x, b[0].y);
  });
  return contours;
}

std::vector<FontReading> ReadWithFontTools(const std::vector<std::string>& paths) {
  // Must live until the output has been read, as the file lies inside it.
  TempDir dir;
  const std::string output = dir / "fonts.json";
  std::vector<std::string> arguments = {kPython, ZORBX_READ_FONTS_SCRIPT, output};
  arguments.insert(arguments.end(), paths.begin(), paths.end());
  Run(arguments);
  const Bytes text = ReadFile(output);
  const nlohmann::json all = nlohmann::json::parse(text.begin(), text.end());
  std::vector<FontReading> readings;
  for (const auto& j : all) {
    readings.push_back(FromJson(j));
  }
  return readings;
}

}  // namespace swftest
