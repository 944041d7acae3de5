// Writes that fail for real (/dev/full), and memory that stays the same
// however long a sound or a video goes on: each long run is a forked child
// whose peak resident memory comes back through wait4, measured against a
// child that writes a short one of the same kind.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "media/Media.hpp"
#include "tests/support/MediaTools.hpp"
#include "tests/support/TestFiles.hpp"

namespace {

using namespace swftest;

// The writers' own blocks come to some 200 KiB, taken as much by a short run
// as by a long one; the sanitizers' and valgrind's bookkeeping add some of
// their own. A writer that held the data would grow by the 47 MiB between
// the runs.
long AllowedGrowthKib() { return UnderSanitizer() || UnderValgrind() ? 8192 : 1024; }

// `length` bytes of a 251-periodic pattern, made as they are read; with
// `lead`, those bytes come first.
class PatternSource : public ByteSource {
 public:
  explicit PatternSource(std::uint64_t length, const Bytes& lead = {}) : length_(length), lead_(lead) {}
  ReadResult Read(std::uint8_t* buffer, std::size_t n) override {
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(n, length_ - at_));
    for (std::size_t i = 0; i < count; ++i, ++at_) {
      buffer[i] = at_ < lead_.size() ? lead_[at_] : static_cast<std::uint8_t>(at_ % 251);
    }
    return {count, 0};
  }

 private:
  std::uint64_t length_;
  std::uint64_t at_ = 0;
  Bytes lead_;
};

// ADPCM data with codes of 4 bits.
const Bytes kAdpcmLead = {0x80};
// A screen video key frame's first byte.
const Bytes kScreenLead = {0x13};

struct Job {
  const char* name;
  // Writes a sound or video of about `megabytes` to `output`; the problem met.
  std::function<MediaProblem(BinaryFile& output, std::uint64_t megabytes)> run;
};

const Job kJobs[] = {
    {"PCM DefineSound",
     [](BinaryFile& output, std::uint64_t mb) {
       PatternSource source(mb << 20);
       return WriteDefineSound(0x3F, static_cast<std::uint32_t>((mb << 20) / 4), source, output).problem;
     }},
    {"ADPCM DefineSound",
     [](BinaryFile& output, std::uint64_t mb) {
       PatternSource source(mb << 20, kAdpcmLead);
       return WriteDefineSound(0x1F, static_cast<std::uint32_t>((mb << 20) / 2), source, output).problem;
     }},
    {"MP3 DefineSound",
     [](BinaryFile& output, std::uint64_t mb) {
       PatternSource source(mb << 20);
       return WriteDefineSound(0x2E, 0, source, output).problem;
     }},
    {"Nellymoser DefineSound",
     [](BinaryFile& output, std::uint64_t mb) {
       PatternSource source(mb << 20);
       return WriteDefineSound(0x6A, 0, source, output).problem;
     }},
    {"ADPCM stream",
     [](BinaryFile& output, std::uint64_t mb) {
       SoundStreamWriter writer(0x1E, output);
       for (std::uint64_t i = 0; i < mb * 256; ++i) {
         PatternSource block(4096, kAdpcmLead);
         writer.WriteBlock(block);
       }
       return writer.Finish().problem;
     }},
    {"Speex stream",
     [](BinaryFile& output, std::uint64_t mb) {
       SoundStreamWriter writer(0xB2, output);
       for (std::uint64_t i = 0; i < mb * 16; ++i) {
         PatternSource block(65536);
         writer.WriteBlock(block);
       }
       return writer.Finish().problem;
     }},
    {"screen video",
     [](BinaryFile& output, std::uint64_t mb) {
       VideoStreamWriter writer({3, 1920, 1080, 0x1800}, output);
       for (std::uint64_t i = 0; i < mb; ++i) {
         PatternSource frame(1 << 20, kScreenLead);
         writer.WriteFrame(static_cast<std::uint16_t>(i), frame, 1 << 20);
       }
       return writer.Finish().problem;
     }},
};

TEST(MediaWriteFailure, EveryWriterToAFullDevice) {
  for (const Job& job : kJobs) {
    SCOPED_TRACE(job.name);
    BinaryFile output;
    output.OpenWrite("/dev/full");
    ASSERT_EQ(output.Status(), FileOk);
    EXPECT_EQ(job.run(output, 1), MediaProblem::kWriteFailed);
    output.Close();
  }
}

// A failed move back to patch a size is a failed write too: a short WAV
// file, all in the output's buffer until the patch moves.
TEST(MediaWriteFailure, ShortWavOnAFullDevice) {
  BinaryFile output;
  output.OpenWrite("/dev/full");
  PatternSource source(100);
  EXPECT_EQ(WriteDefineSound(0x3E, 50, source, output).problem, MediaProblem::kWriteFailed);
  output.Close();
}

long PeakKib(const Job& job, std::uint64_t megabytes) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    BinaryFile output;
    output.OpenWrite("/dev/null");
    const MediaProblem problem = job.run(output, megabytes);
    output.Close();
    _exit(problem == MediaProblem::kNone || problem == MediaProblem::kBlocksDamaged ? 0 : 1);
  }
  int status = 0;
  rusage usage{};
  if (pid <= 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return -1;
  }
  return usage.ru_maxrss;
}

TEST(MediaMemory, LongSoundsAndVideosTakeNoMoreThanShortOnes) {
  for (const Job& job : kJobs) {
    SCOPED_TRACE(job.name);
    const long shortRun = PeakKib(job, 1);
    const long longRun = PeakKib(job, 48);
    ASSERT_GT(shortRun, 0);
    ASSERT_GT(longRun, 0);
    EXPECT_LT(longRun - shortRun, AllowedGrowthKib())
        << shortRun << " KiB for 1 MiB, " << longRun << " KiB for 48 MiB";
  }
}

}  // namespace
