// A reader of the pictures library over bytes in memory, for its tests.
#ifndef ZORBX_TESTS_SUPPORT_PICTUREREADER_HPP
#define ZORBX_TESTS_SUPPORT_PICTUREREADER_HPP

#include <algorithm>
#include <cstdint>

#include "pictures/Picture.hpp"
#include "tests/support/SwfBuilder.hpp"

namespace swftest {

// Gives `data` from `position` on in pieces of at most `piece` bytes, as a
// tag reader may; `position` follows what it gave.
inline ReadFunction ReaderOver(const Bytes& data, std::size_t& position, std::uint32_t piece) {
  return [&data, &position, piece](std::uint8_t* buffer, std::uint32_t n) -> std::uint32_t {
    const std::size_t count = std::min<std::size_t>({n, piece, data.size() - position});
    std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(position), count, buffer);
    position += count;
    return static_cast<std::uint32_t>(count);
  };
}

}  // namespace swftest

#endif  // ZORBX_TESTS_SUPPORT_PICTUREREADER_HPP
