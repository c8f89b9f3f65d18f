/*
 * Turns a packed 0xRRGGBB pixel vector into PNG bytes and can write them to a file. png_bytes lays
 * out the rows, compresses them with zlib, and wraps signature, header, data and end chunks around
 * them. chunk gives each piece a big-endian length and a checksum.
 */
#include "png_writer.h"

#include <array>
#include <fstream>

#include <zlib.h>

namespace e2e {
namespace {

uint32_t crc32(const std::string& data, size_t from) {
  // The 256-entry table is built once, on the first call, and reused for every chunk.
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (size_t k = from; k < data.size(); ++k) c = table[(c ^ static_cast<uint8_t>(data[k])) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void put32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

void chunk(std::string& out, const char* type, const std::string& data) {
  put32(out, static_cast<uint32_t>(data.size()));
  // The checksum covers type and data but not the length just written, so it starts here.
  const size_t from = out.size();
  out += type;
  out += data;
  put32(out, crc32(out, from));
}

std::string zlib_compressed(const std::string& raw) {
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string z(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(z.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
    return "";
  z.resize(size);
  return z;
}

}  // namespace

std::string png_bytes(int width, int height, const std::vector<uint32_t>& pixels) {
  std::string raw;
  // Each row takes one filter byte plus three bytes per pixel, so a 2x2 picture needs 2 * (2*3+1)
  // = 14 bytes.
  raw.reserve(static_cast<size_t>(height) * (static_cast<size_t>(width) * 3 + 1));
  for (int y = 0; y < height; ++y) {
    raw += '\0';  // no filter
    for (int x = 0; x < width; ++x) {
      // Only the low 24 bits are used, and any top byte is dropped.
      const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
      raw += static_cast<char>((p >> 16) & 0xFF);
      raw += static_cast<char>((p >> 8) & 0xFF);
      raw += static_cast<char>(p & 0xFF);
    }
  }
  std::string header;
  put32(header, static_cast<uint32_t>(width));
  put32(header, static_cast<uint32_t>(height));
  header.append("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter, no interlace
  std::string png = "\x89PNG\r\n\x1a\n";
  chunk(png, "IHDR", header);
  chunk(png, "IDAT", zlib_compressed(raw));
  chunk(png, "IEND", "");
  return png;
}

bool write_png(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels) {
  // The size check comes before png_bytes, so png_bytes never reads past the end of pixels.
  if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * height) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  const std::string png = png_bytes(width, height, pixels);
  out.write(png.data(), static_cast<std::streamsize>(png.size()));
  // A file that could not be opened leaves the stream failed, so flush reports false then, as it
  // does after a failed write.
  return static_cast<bool>(out.flush());
}

}  // namespace e2e
