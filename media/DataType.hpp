// What kind of file a block of data is, as its first bytes tell: for the
// page of a run, which names the type of each DefineBinaryData's file.
#ifndef ZORBX_MEDIA_DATATYPE_HPP
#define ZORBX_MEDIA_DATATYPE_HPP

#include <cstddef>
#include <cstdint>

// The media type of data that starts with the `n` bytes of `head` (8 are
// enough for every signature known here); "application/octet-stream" for
// none of them.
// DetectedDataType("\x89PNG\r\n\x1A\n", 8) == "image/png"
const char* DetectedDataType(const std::uint8_t* head, std::size_t n);

#endif  // ZORBX_MEDIA_DATATYPE_HPP
