/*
 * Runs ffmpeg and ffprobe as child processes, parses what they write, and builds small SWF movies
 * for them to read. The decoding and probing functions go through RunTool, let the tool write a
 * file beside the input, and parse that file, throwing when the exit status is not zero. SwfTags
 * and ReadFlv split whole files into tags by their length fields. WriteSound and WriteStream run
 * the media library inside WriteOutput, which opens the file before the callback and closes it
 * afterwards.
 */
#include "tests/support/MediaTools.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "tests/support/TestFiles.hpp"

// POSIX leaves this declaration to the program. It must stay outside the namespace to name the C
// library's variable.
extern char** environ;

namespace swftest {

// Starts the tool directly, without a shell, so arguments need no quoting. It blocks until the
// child ends and gives -1 when a signal killed it, which callers treat like any other failure.
int RunTool(const std::string& tool, const std::vector<std::string>& arguments,
            const std::string& outputPath) {
  const std::string path = RequiredTool(tool);
  std::vector<std::string> all = {path, "-hide_banner", "-loglevel", "error"};
  // ffprobe gets its own quiet options in place of the ffmpeg ones; the path stays first as
  // argv[0].
  if (tool == "ffprobe") {
    all = {path, "-v", "error"};
  }
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of `all`, so that vector must be complete here and stay
  // unchanged until the spawn.
  for (std::string& a : all) {
    argv.push_back(a.data());
  }
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // ffmpeg reads key presses from standard input, so without this it could take input meant for
  // the test run.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (!outputPath.empty()) {
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself, and zero means success.
  if (spawned != 0) {
    throw std::runtime_error("cannot run " + path);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Bytes DecodeAudio(const std::string& path, const std::string& sampleFormat,
                  const std::vector<std::string>& inputOptions) {
  const std::string out = path + ".decoded";
  // These options go before `-i`, where ffmpeg applies them to the input, for instance to describe
  // raw samples that have no header.
  std::vector<std::string> arguments = inputOptions;
  const std::vector<std::string> rest = {"-i", path, "-f", sampleFormat, "-y", out};
  arguments.insert(arguments.end(), rest.begin(), rest.end());
  if (RunTool("ffmpeg", arguments) != 0) {
    throw std::runtime_error("ffmpeg cannot decode " + path);
  }
  return ReadFile(out);
}

std::ostream& operator<<(std::ostream& out, const FrameHash& hash) {
  return out << hash.size << ":" << hash.md5;
}

// Each data line of framemd5 lists stream, dts, pts, duration, size and hash, so cells 4 and 5 are
// kept. Lines that start with # are headers.
std::vector<FrameHash> FrameHashes(const std::string& path, const std::string& filter) {
  const std::string out = path + ".framemd5";
  std::vector<std::string> arguments = {"-i", path};
  if (!filter.empty()) {
    arguments.insert(arguments.end(), {"-vf", filter});
  }
  arguments.insert(arguments.end(), {"-map", "0:0", "-f", "framemd5", "-y", out});
  if (RunTool("ffmpeg", arguments) != 0) {
    throw std::runtime_error("ffmpeg cannot decode " + path);
  }
  const Bytes text = ReadFile(out);
  std::istringstream lines(std::string(text.begin(), text.end()));
  std::vector<FrameHash> hashes;
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') {
      continue;
    }
    std::vector<std::string> fields;
    std::istringstream cells(line);
    std::string cell;
    while (std::getline(cells, cell, ',')) {
      // Cells are padded with blanks for alignment. A cell must hold something else, as substr
      // throws when nothing is found.
      fields.push_back(cell.substr(cell.find_first_not_of(' ')));
    }
    if (fields.size() >= 6) {
      hashes.push_back({fields[4], fields[5]});
    }
  }
  return hashes;
}

// With `p=0` the lines carry no section name: "0,306,K__" becomes pts 0, size 306 and a key
// packet. std::stol throws on a field that is not a number, such as N/A.
std::vector<ProbedPacket> ProbePackets(const std::string& path) {
  const std::string out = path + ".packets";
  if (RunTool("ffprobe",
              {"-select_streams", "0", "-show_entries", "packet=pts,size,flags", "-of", "csv=p=0", path},
              out) != 0) {
    throw std::runtime_error("ffprobe cannot read " + path);
  }
  const Bytes text = ReadFile(out);
  std::istringstream lines(std::string(text.begin(), text.end()));
  std::vector<ProbedPacket> packets;
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream cells(line);
    std::string pts, size, flags;
    std::getline(cells, pts, ',');
    std::getline(cells, size, ',');
    std::getline(cells, flags, ',');
    packets.push_back({std::stol(pts), std::stol(size), !flags.empty() && flags[0] == 'K'});
  }
  return packets;
}

std::string ProbeStream(const std::string& path, const std::string& entry) {
  const std::string out = path + ".stream";
  if (RunTool("ffprobe", {"-select_streams", "0", "-show_entries", "stream=" + entry, "-of", "csv=p=0", path},
              out) != 0) {
    throw std::runtime_error("ffprobe cannot read " + path);
  }
  const Bytes text = ReadFile(out);
  std::string value(text.begin(), text.end());
  // Takes off the line end and any trailing comma so that tests can compare the bare value.
  while (!value.empty() && (value.back() == '\n' || value.back() == ',')) {
    value.pop_back();
  }
  return value;
}

namespace {

// Lowest byte first, for SWF fields. Reading through at() makes a short buffer throw.
std::uint32_t Little(const Bytes& b, std::size_t at, int n) {
  std::uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) {
    v = v << 8 | b.at(at + static_cast<std::size_t>(i));
  }
  return v;
}

// Highest byte first, for FLV fields: 00 01 2C in hex gives 300.
std::uint32_t Big(const Bytes& b, std::size_t at, int n) {
  std::uint32_t v = 0;
  for (int i = 0; i < n; ++i) {
    v = v << 8 | b.at(at + static_cast<std::size_t>(i));
  }
  return v;
}

}  // namespace

// Walks to the end of the data without stopping at an End tag, which is listed as code 0 with an
// empty body.
std::vector<SwfTag> SwfTags(const Bytes& movie) {
  // The top five bits of byte 8 give the width of the rectangle's four fields. A width of 15 makes
  // 5 + 60 = 65 bits, rounded up to 9 bytes, so the tags start at 8 + 9 + 4 = 21; the last 4 are
  // frame rate and frame count.
  const std::size_t rectBits = 5 + 4 * std::size_t{static_cast<std::size_t>(movie.at(8) >> 3)};
  std::size_t at = 8 + (rectBits + 7) / 8 + 4;
  std::vector<SwfTag> tags;
  while (at + 2 <= movie.size()) {
    const std::uint32_t header = Little(movie, at, 2);
    at += 2;
    // The low six bits are the length and the rest is the code: 0x0043 is code 1 with 3 bytes. The
    // value 0x3F means that a four-byte length follows.
    std::uint32_t length = header & 0x3F;
    if (length == 0x3F) {
      length = Little(movie, at, 4);
      at += 4;
    }
    const auto from = movie.begin() + static_cast<std::ptrdiff_t>(at);
    tags.push_back({static_cast<int>(header >> 6), Bytes(from, from + length)});
    at += length;
  }
  return tags;
}

// On a mismatch the tags read so far stay in the result with `valid` false. The walk starts at 13:
// nine header bytes and the zero back-pointer before the first tag.
FlvFile ReadFlv(const Bytes& file) {
  FlvFile flv;
  if (file.size() < 13 || file[0] != 'F' || file[1] != 'L' || file[2] != 'V' || file[3] != 1 ||
      Big(file, 5, 4) != 9 || Big(file, 9, 4) != 0) {
    return flv;
  }
  flv.flags = file[4];
  std::size_t at = 13;
  while (at < file.size()) {
    if (at + 11 > file.size()) {
      return flv;
    }
    const std::uint32_t size = Big(file, at + 1, 3);
    // The back-pointer after the body counts the 11 header bytes too, so a body of 100 bytes needs
    // 111. The stream id must be zero.
    if (at + 11 + size + 4 > file.size() || Big(file, at + 11 + size, 4) != size + 11 ||
        Big(file, at + 8, 3) != 0) {
      return flv;
    }
    FlvTag tag;
    tag.type = file[at];
    // The fourth timestamp byte holds the highest eight bits, though it is stored after the lower
    // three.
    tag.timestamp = Big(file, at + 4, 3) | std::uint32_t{file[at + 7]} << 24;
    const auto from = file.begin() + static_cast<std::ptrdiff_t>(at + 11);
    tag.body.assign(from, from + size);
    flv.tags.push_back(std::move(tag));
    at += 11 + size + 4;
  }
  flv.valid = true;
  return flv;
}

// `write` runs only if the open succeeded. The status is read after Close so that a failure in
// closing counts too.
bool WriteOutput(const std::string& path, const std::function<void(BinaryFile&)>& write) {
  BinaryFile output;
  output.OpenWrite(path.c_str());
  if (output.Status() != FileOk) {
    throw std::runtime_error("cannot open " + path);
  }
  write(output);
  output.Close();
  return output.Status() == FileOk;
}

// Holds the same tags as StreamTags, but inside a whole movie and with the samples per block open
// to choice.
Bytes SoundStreamMovie(std::uint8_t info, const std::vector<Bytes>& blocks, std::uint16_t samplesPerBlock) {
  SwfBuilder movie;
  const bool mp3 = info >> 4 == 2;
  movie.Tag(kSoundStreamHead2, Concat({{static_cast<std::uint8_t>(info & 0x0F), info},
                                       Word(samplesPerBlock),
                                       mp3 ? Word(0) : Bytes{}}));
  for (const Bytes& block : blocks) {
    movie.LongTag(kSoundStreamBlock, block).Tag(kShowFrame, {});
  }
  return movie.End().Build();
}

Bytes DefineSoundMovie(std::uint8_t info, std::uint32_t sampleCount, const Bytes& data) {
  return SwfBuilder()
      .LongTag(kDefineSound, Concat({Word(1), {info}, DWord(sampleCount), data}))
      .End()
      .Build();
}

Bytes VideoMovie(int codec, std::uint16_t width, std::uint16_t height, std::uint16_t frameRate,
                 const std::vector<Bytes>& frames) {
  SwfBuilder movie;
  // The low byte is the fraction and the high byte the whole frames: 0x0A00 passes 0 and 10.
  movie.FrameRate(static_cast<std::uint8_t>(frameRate & 0xFF), static_cast<std::uint8_t>(frameRate >> 8))
      .FrameCount(static_cast<std::uint16_t>(frames.size()));
  movie.Tag(kDefineVideoStream, Concat({Word(1),
                                        Word(static_cast<std::uint16_t>(frames.size())),
                                        Word(width),
                                        Word(height),
                                        {0, static_cast<std::uint8_t>(codec)}}));
  for (std::size_t i = 0; i < frames.size(); ++i) {
    // Stream id 1 must match the DefineVideoStream above, and frame numbers count from 0.
    movie.LongTag(kVideoFrame, Concat({Word(1), Word(static_cast<std::uint16_t>(i)), frames[i]}))
        .Tag(kShowFrame, {});
  }
  return movie.End().Build();
}

Bytes RandomBytes(std::size_t count, std::uint32_t seed) {
  Bytes bytes(count);
  // Adding 1 lets seed 0 start from state 1; an xorshift generator never leaves state 0. The
  // arithmetic wraps at 32 bits, so a seed gives the same bytes on every platform.
  std::uint32_t state = seed * 2654435761u + 1;
  for (std::uint8_t& b : bytes) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    b = static_cast<std::uint8_t>(state >> 24);
  }
  return bytes;
}

MediaResult WriteSound(const std::string& path, std::uint8_t info, std::uint32_t sampleCount,
                       const Bytes& data, bool cut) {
  MediaResult result;
  WriteOutput(path, [&](BinaryFile& output) {
    MemorySource whole(data);
    CutSource held(data);
    // The cast gives both arms of the conditional the common type ByteSource. The result leaves
    // through the captured variable because the callback returns nothing.
    result = WriteDefineSound(info, sampleCount, cut ? static_cast<ByteSource&>(held) : whole, output);
  });
  return result;
}

MediaResult WriteStream(const std::string& path, std::uint8_t info, const std::vector<Bytes>& blocks,
                        std::vector<MediaProblem>* each, bool lastCut) {
  MediaResult result;
  WriteOutput(path, [&](BinaryFile& output) {
    SoundStreamWriter writer(info, output);
    for (const Bytes& block : blocks) {
      MemorySource whole(block);
      CutSource held(block);
      // Compares addresses, not contents, so an earlier block with the same bytes as the last is
      // not cut.
      const bool cut = lastCut && &block == &blocks.back();
      const MediaProblem problem = writer.WriteBlock(cut ? static_cast<ByteSource&>(held) : whole);
      if (each != nullptr) {
        each->push_back(problem);
      }
    }
    // Finish comes after the last block and inside the callback, while the output is still open. A
    // problem in one block does not stop the loop.
    result = writer.Finish();
  });
  return result;
}

}  // namespace swftest
