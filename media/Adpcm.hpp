// The ADPCM of SWF sounds: a 2-bit code size (codes of 2 to 5 bits), then
// packets of 4096 samples per channel, each starting with a 16-bit sample and
// a 6-bit step index for every channel, then 4095 codes per channel,
// interleaved; nothing is byte-aligned. A packet may end early with the data.
#ifndef ZORBX_MEDIA_ADPCM_HPP
#define ZORBX_MEDIA_ADPCM_HPP

#include <cstdint>

#include "binfile/ByteSource.hpp"
#include "media/Containers.hpp"

struct AdpcmOutcome {
  std::uint64_t samples = 0;   // per channel
  bool headerMissing = false;  // the data ended before the code size and the first packet header
  int error = 0;               // the source's failure
};

// Decodes `data` (1 or 2 channels) into `wav` as 16-bit samples until the data
// ends, or until `limit` samples per channel are written.
AdpcmOutcome DecodeAdpcm(ByteSource& data, int channels, std::uint64_t limit, WavWriter& wav);

#endif  // ZORBX_MEDIA_ADPCM_HPP
