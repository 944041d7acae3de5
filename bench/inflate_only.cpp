// The floor for a compressed movie: zlib alone inflating everything after
// the first eight bytes of a CWS movie into one buffer, again and again, and
// nothing else.
//   inflate_only MOVIE
#include <zlib.h>

#include <cstdio>
#include <vector>

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "use: inflate_only MOVIE\n");
    return 2;
  }
  std::FILE* movie = std::fopen(argv[1], "rb");
  if (movie == nullptr || std::fseek(movie, 8, SEEK_SET) != 0) {
    std::perror("inflate_only");
    return 1;
  }
  std::vector<unsigned char> in(64 * 1024);
  std::vector<unsigned char> out(128 * 1024);
  z_stream stream{};
  int result = inflateInit(&stream);
  while (result == Z_OK) {
    stream.avail_in = static_cast<uInt>(std::fread(in.data(), 1, in.size(), movie));
    stream.next_in = in.data();
    if (stream.avail_in == 0) {
      break;
    }
    do {
      stream.next_out = out.data();
      stream.avail_out = static_cast<uInt>(out.size());
      result = inflate(&stream, Z_NO_FLUSH);
    } while (result == Z_OK && stream.avail_out == 0);
  }
  inflateEnd(&stream);
  std::fclose(movie);
  return result == Z_STREAM_END ? 0 : 1;
}
