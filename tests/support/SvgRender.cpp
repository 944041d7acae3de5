/*
 * Has SVG files or pages drawn by an outside program and turns the result into pixels that tests
 * can compare. Both render functions let the program write a PNG next to the input, wait for it in
 * RunQuietly, then decode the file and blend it over white. RgbPng goes the other way and packs
 * raw pixels into a PNG with zlib. Failures are reported by exceptions.
 */
#include "tests/support/SvgRender.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <stdexcept>
#include <vector>

#include "tests/support/PngFiles.hpp"
#include "tests/support/TestFiles.hpp"

extern char** environ;

namespace swftest {

namespace {

// Runs `arguments` (the program first, found on PATH) with no input and its
// output thrown away; gives its exit status.
int RunQuietly(std::vector<std::string> arguments) {
  // posix_spawn takes a path and does not search PATH itself, so the name is resolved first.
  arguments[0] = RequiredTool(arguments[0]);
  std::vector<char*> argv;
  // The pointers lead into the strings of this function's own copy, which must not change until
  // the program has been spawned.
  for (std::string& a : arguments) {
    argv.push_back(a.data());
  }
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns an error number instead of setting errno; nothing was started then, so
  // there is no child to wait for.
  if (spawned != 0) {
    throw std::runtime_error("cannot run " + arguments[0]);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A program ended by a signal has no exit status; -1 makes callers see a failure.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Raster OverWhite(const DecodedPng& png, const std::string& what) {
  // The loop below reads three or four single bytes per pixel, so other PNG layouts are refused
  // here.
  if (!png.ok || png.bitDepth != 8 || (png.channels != 3 && png.channels != 4)) {
    throw std::runtime_error(what + " did not give an 8-bit RGB or RGBA PNG: " + png.error);
  }
  Raster r;
  r.width = png.width;
  r.height = png.height;
  r.rgb.resize(static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height) * 3);
  const std::size_t n = static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height);
  const auto channels = static_cast<std::size_t>(png.channels);
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t* p = &png.pixels[i * channels];
    const unsigned a = channels == 4 ? p[3] : 255u;
    for (std::size_t c = 0; c < 3; ++c) {
      // Adding 127 rounds to the nearest value: black with alpha 128 gives (0 + 255 * 127 + 127) /
      // 255 = 127.
      r.rgb[i * 3 + c] = static_cast<std::uint8_t>((p[c] * a + 255u * (255u - a) + 127u) / 255u);
    }
  }
  return r;
}

void AppendChunk(Bytes& file, const char* type, const Bytes& data) {
  const auto length = static_cast<std::uint32_t>(data.size());
  // PNG numbers are stored with the highest byte first.
  for (int shift = 24; shift >= 0; shift -= 8) {
    file.push_back(static_cast<std::uint8_t>(length >> shift & 0xFF));
  }
  // The checksum covers the type and the data but not the length, hence the joined copy.
  Bytes typed(type, type + 4);
  typed.insert(typed.end(), data.begin(), data.end());
  file.insert(file.end(), typed.begin(), typed.end());
  const uLong crc = crc32(0L, typed.data(), static_cast<uInt>(typed.size()));
  for (int shift = 24; shift >= 0; shift -= 8) {
    file.push_back(static_cast<std::uint8_t>(crc >> shift & 0xFF));
  }
}

}  // namespace

Raster RenderWithRsvg(const std::string& svgPath) {
  const std::string png = svgPath + ".rsvg.png";
  if (RunQuietly({"rsvg-convert", "-f", "png", "-o", png, svgPath}) != 0) {
    throw std::runtime_error("rsvg-convert failed on " + svgPath);
  }
  return OverWhite(DecodePng(ReadFile(png)), "rsvg-convert");
}

Raster RenderWithChromium(const std::string& path, int width, int height, const std::string& profileDir) {
  const std::string png = path + ".chromium.png";
  // The scale factor of 1 and the hidden scroll bars keep one screenshot pixel to one window
  // pixel.
  std::vector<std::string> arguments = {
      "chromium",
      "--headless",
      "--disable-gpu",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--hide-scrollbars",
      "--force-device-scale-factor=1",
      "--user-data-dir=" + profileDir,
      "--screenshot=" + png,
      "--window-size=" + std::to_string(width) + "," + std::to_string(height)};
  // Its sandbox refuses to start as root.
  if (geteuid() == 0) {
    arguments.push_back("--no-sandbox");
  }
  // The path has to be absolute to make a valid file URL.
  arguments.push_back("file://" + path);
  if (RunQuietly(arguments) != 0 || !FileExists(png)) {
    throw std::runtime_error("chromium failed on " + path);
  }
  return OverWhite(DecodePng(ReadFile(png)), "chromium");
}

Bytes RgbPng(int width, int height, const Bytes& rgb) {
  Bytes raw;
  const auto row = static_cast<std::size_t>(width) * 3;
  // Each row starts with a filter byte: 4 x 3 pixels make 3 * (1 + 12) = 39 bytes. The caller must
  // supply width * height * 3 bytes.
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // no filter
    const auto* start = rgb.data() + static_cast<std::size_t>(y) * row;
    raw.insert(raw.end(), start, start + row);
  }
  // compress needs room for the worst case and sets packedSize to what it used, to which the
  // buffer is then cut.
  Bytes packed(compressBound(static_cast<uLong>(raw.size())));
  uLongf packedSize = static_cast<uLongf>(packed.size());
  if (compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size())) != Z_OK) {
    throw std::runtime_error("zlib failed");
  }
  packed.resize(packedSize);
  Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  for (std::uint32_t v : {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)}) {
    for (int shift = 24; shift >= 0; shift -= 8) {
      header.push_back(static_cast<std::uint8_t>(v >> shift & 0xFF));
    }
  }
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, no interlace
  AppendChunk(file, "IHDR", header);
  AppendChunk(file, "IDAT", packed);
  AppendChunk(file, "IEND", {});
  return file;
}

}  // namespace swftest
