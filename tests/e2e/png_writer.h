// Writes an RGB picture as a PNG file (zlib does the compression): enough for
// screenshots.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

// `pixels` holds width x height values 0xRRGGBB, row by row. False when the
// file cannot be written.
bool write_png(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels);

// The PNG bytes of the same picture.
std::string png_bytes(int width, int height, const std::vector<uint32_t>& pixels);

}  // namespace e2e
