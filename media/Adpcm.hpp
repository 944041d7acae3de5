// The ADPCM of SWF sounds: a 2-bit code size (codes of 2 to 5 bits), then
// packets of 4096 samples per channel, each starting with a 16-bit sample and
// a 6-bit step index for every channel, then 4095 codes per channel,
// interleaved; nothing is byte-aligned. A packet may end early with the data.
#ifndef ZORBX_MEDIA_ADPCM_HPP
#define ZORBX_MEDIA_ADPCM_HPP

#include <cstdint>

#include "binfile/ByteSource.hpp"
#include "media/Containers.hpp"
#include "media/Media.hpp"

// Decodes `data` (1 or 2 channels) into `wav` as 16-bit samples until the data
// ends, or until `limit` samples per channel are written. Gives the samples
// per channel written, and as its problem kAdpcmTooShort when the data ended
// before the code size and the first packet header, or kReadFailed with the
// source's failure.
MediaResult DecodeAdpcm(ByteSource& data, int channels, std::uint64_t limit, WavWriter& wav);

#endif  // ZORBX_MEDIA_ADPCM_HPP
