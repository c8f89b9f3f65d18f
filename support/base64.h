// Base64 (RFC 4648, the standard alphabet with "=" padding): binary text made
// printable and back.
#pragma once

#include <string>
#include <string_view>

namespace korva {

std::string base64_encode(std::string_view data);

// Decodes `text`, skipping blanks and line ends. False for a character
// outside the alphabet, misplaced padding or a length that no encoding has.
bool base64_decode(std::string_view text, std::string& out);

}  // namespace korva
