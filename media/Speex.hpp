// Where one Speex frame ends, from the mode numbers its bits carry.
#ifndef ZORBX_MEDIA_SPEEX_HPP
#define ZORBX_MEDIA_SPEEX_HPP

#include <cstddef>
#include <cstdint>

// The length in bytes of the Speex frame at `bytes`: a narrowband part with
// any in-band requests ahead of it, then at most one wideband layer, then the
// padding to a whole byte that an encoder ends a packet with (a 0 bit, then 1
// bits). 0 when no whole frame of that shape is within the n bytes: a
// terminator, a mode no decoder knows, a frame cut short, or padding of
// another shape (frames packed without byte padding).
std::size_t SpeexFrameLength(const std::uint8_t* bytes, std::size_t n);

#endif  // ZORBX_MEDIA_SPEEX_HPP
