// The one core of both SN8 loaders: checks that an SN8 file belongs to the chip named in the ISP
// context and puts its program memory into the SN8 image area.
#pragma once

#include <cstdint>

#include "image/sn8_source.h"

namespace image {

constexpr uint32_t kSn8HeaderSize = 256;

// The series whose SN8 images a loader takes, one bit per series.
using SeriesSet = uint32_t;
constexpr SeriesSet seriesBit(int32_t series) {
  return SeriesSet{1} << series;
}

// The file loader leaves out SN8F22E90 (6) and SN8F2270C (7); the in-memory loader takes them.
constexpr SeriesSet kFileLoaderSeries = seriesBit(0) | seriesBit(1) | seriesBit(2) | seriesBit(3) |
                                        seriesBit(4) | seriesBit(5) | seriesBit(8) | seriesBit(12);
constexpr SeriesSet kBufferLoaderSeries = kFileLoaderSeries | seriesBit(6) | seriesBit(7);

// Loads `source` as the SN8 image of the chip named in the ISP context. On failure records the
// error code (4 no chip name, 5 unreadable or unsupported, 6 not this chip's SN8 file) and
// returns false; the image loaded flag and checksum are then clear.
bool loadSn8Image(Sn8Source& source, SeriesSet acceptedSeries);

}  // namespace image
