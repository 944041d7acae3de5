// The cheapest copy that moves every byte by its own stdio call, as zorbx
// does: getc_unlocked and putc_unlocked through 64 KiB buffers, the size that
// BinaryFile gives its streams, with no status kept and no bound checked.
// The benchmark runs it beside zorbx to show what single-byte calls cost.
//   byte_copy INPUT OUTPUT
#include <cstdio>
#include <memory>

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::fprintf(stderr, "use: byte_copy INPUT OUTPUT\n");
    return 2;
  }
  constexpr std::size_t kBufferSize = 64 * 1024;
  std::FILE* in = std::fopen(argv[1], "rb");
  std::FILE* out = std::fopen(argv[2], "wb");
  if (in == nullptr || out == nullptr) {
    std::fprintf(stderr, "byte_copy: cannot open the files\n");
    return 1;
  }
  const std::unique_ptr<char[]> inBuffer(new char[kBufferSize]);
  const std::unique_ptr<char[]> outBuffer(new char[kBufferSize]);
  std::setvbuf(in, inBuffer.get(), _IOFBF, kBufferSize);
  std::setvbuf(out, outBuffer.get(), _IOFBF, kBufferSize);
  int c = 0;
  while ((c = getc_unlocked(in)) != EOF) {
    putc_unlocked(c, out);
  }
  const bool readOk = std::ferror(in) == 0;
  const bool written = std::fclose(out) == 0;
  std::fclose(in);
  return readOk && written ? 0 : 1;
}
