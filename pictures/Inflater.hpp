// A zlib stream read through a fixed input block, giving exactly the bytes
// asked for or saying why it cannot.
#ifndef ZORBX_PICTURES_INFLATER_HPP
#define ZORBX_PICTURES_INFLATER_HPP

#include <zlib.h>

#include <cstdint>
#include <memory>

#include "pictures/Picture.hpp"

enum class InflateResult { kOk, kDamaged, kCutShort };

// Fills n bytes from `read`, which must hold at least n bytes; false when it
// ends first. For the plain fields before a zlib stream.
bool ReadPlain(const ReadFunction& read, std::uint8_t* buffer, std::uint32_t n);

class Inflater {
 public:
  explicit Inflater(const ReadFunction& read);
  ~Inflater();
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  // All n bytes into `buffer`, or kCutShort when the stream or its data ends
  // first, or kDamaged (also once and for all when zlib could not start).
  InflateResult Fill(std::uint8_t* buffer, std::uint32_t n);
  // After the last byte needed: inflates on to the stream's end, so that
  // damage or a wrong checksum shows as kDamaged and data that ends before
  // the checksum as kCutShort. A stream that goes on for long past that byte
  // is kOk without its end being seen.
  InflateResult CheckEnd();

 private:
  // Refills the input block once it is used up; notes the end of the data.
  void Refill();
  // One inflate() step, sorted into what it means for the caller.
  InflateResult Step();

  const ReadFunction& read_;
  std::unique_ptr<std::uint8_t[]> input_;
  z_stream stream_{};
  bool started_ = false;
  bool inputEnded_ = false;
  bool streamEnded_ = false;
};

#endif  // ZORBX_PICTURES_INFLATER_HPP
