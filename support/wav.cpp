// Reading the chunks of a WAV image.
#include "support/wav.h"

#include <cstdint>

namespace korva {
namespace {

// Callers guarantee two readable bytes at at; the cast to uint8_t keeps a signed char from
// sign-extending.
uint32_t le16(std::string_view s, size_t at) {
  return static_cast<uint8_t>(s[at]) | static_cast<uint32_t>(static_cast<uint8_t>(s[at + 1])) << 8;
}
uint32_t le32(std::string_view s, size_t at) { return le16(s, at) | le16(s, at + 2) << 16; }

constexpr uint32_t kPcm = 1, kFloat = 3, kExtensible = 0xFFFE;

bool sample_kind(uint32_t tag, uint32_t bits, WavSamples& samples) {
  if (tag == kFloat && bits == 32) {
    samples = WavSamples::float32le;
    return true;
  }
  if (tag != kPcm) return false;
  switch (bits) {
    case 8: samples = WavSamples::u8; return true;
    case 16: samples = WavSamples::s16le; return true;
    case 24: samples = WavSamples::s24le_packed; return true;
    case 32: samples = WavSamples::s32le; return true;
    default: return false;
  }
}

}  // namespace

bool read_wav_layout(std::string_view image, WavLayout& layout) {
  layout = WavLayout{};
  // Bytes 4 to 7, the RIFF size, are not checked; the walk below uses the image size as the end.
  if (image.size() < 12 || image.substr(0, 4) != "RIFF" || image.substr(8, 4) != "WAVE") return false;
  bool have_format = false, have_data = false;
  uint32_t bits = 0;
  // The walk stops at the data chunk, so a fmt chunk placed after it is never read and the image
  // is refused.
  for (size_t at = 12; at + 8 <= image.size() && !have_data;) {
    std::string_view id = image.substr(at, 4);
    size_t size = le32(image, at + 4);
    size_t body = at + 8;
    size_t available = image.size() - body;
    if (id == "fmt ") {
      if (size < 16 || available < 16) return false;
      uint32_t tag = le16(image, body);
      layout.channels = le16(image, body + 2);
      layout.rate = le32(image, body + 4);
      bits = le16(image, body + 14);
      if (tag == kExtensible) {
        // The extensible form carries the real format tag 24 bytes into the body.
        if (size < 26 || available < 26) return false;
        tag = le16(image, body + 24);  // the first two bytes of the sub-format name the coding
      }
      if (!sample_kind(tag, bits, layout.samples)) return false;
      have_format = true;
    } else if (id == "data") {
      layout.data_offset = body;
      // Clamped to what the image holds, e.g. size 1000 with 600 bytes left gives 600.
      layout.data_size = size < available ? size : available;
      have_data = true;
    }
    if (size > available) break;
    // A chunk body of odd size is followed by one pad byte.
    at = body + size + (size & 1);
  }
  if (!have_format || !have_data) return false;
  if (layout.channels < 1 || layout.channels > 32 || layout.rate < 1000 || layout.rate > 768000) return false;
  layout.frame_bytes = layout.channels * (bits / 8);
  // Drops a trailing partial frame, e.g. two 24-bit channels make 6-byte frames, so 1000 bytes
  // become 996.
  layout.data_size -= layout.data_size % layout.frame_bytes;
  return layout.data_size > 0;
}

}  // namespace korva
