// The layout of a WAV (RIFF) sound image: sample format and where the
// samples are. Plain PCM of 8, 16, 24 or 32 bits and 32-bit float, also
// when written in the extensible layout.
#pragma once

#include <cstddef>
#include <string_view>

namespace korva {

enum class WavSamples { u8, s16le, s24le_packed, s32le, float32le };

struct WavLayout {
  WavSamples samples = WavSamples::u8;
  unsigned channels = 0;
  unsigned rate = 0;         // frames per second
  unsigned frame_bytes = 0;  // one sample of every channel
  size_t data_offset = 0;    // the samples: whole frames only, within the image
  size_t data_size = 0;
};

// False for anything that is not a playable WAV image (a cut-off image
// plays what it holds).
bool read_wav_layout(std::string_view image, WavLayout& layout);

}  // namespace korva
