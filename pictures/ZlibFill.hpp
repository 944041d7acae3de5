// What the pictures need of a zlib stream beyond its bytes: exactly the
// bytes of each row, and proof at the end that the rows were sound.
#ifndef ZORBX_PICTURES_ZLIBFILL_HPP
#define ZORBX_PICTURES_ZLIBFILL_HPP

#include <cstdint>

#include "decompress/ZlibSource.hpp"
#include "pictures/Picture.hpp"

// All n bytes into `buffer`: kNone, or `cut` when the stream or its data
// ends first (or the data cannot be read), kDamagedData for damaged data.
PictureProblem Fill(ZlibSource& stream, std::uint8_t* buffer, std::uint32_t n,
                    PictureProblem cut = PictureProblem::kDataCutShort);

// After the last byte needed: inflates on to the stream's end, so that
// damage or a wrong checksum shows as kDamagedData and data that ends before
// the checksum as `cut`. Damage can make a stream decode to rows of the
// right length and then lose its end, so only the checksum vouches for the
// rows. A stream that goes on for long past that byte is kOk without its
// end being seen, so that a long tail costs no more.
PictureProblem CheckEnd(ZlibSource& stream, PictureProblem cut = PictureProblem::kDataCutShort);

#endif  // ZORBX_PICTURES_ZLIBFILL_HPP
