#include <gtest/gtest.h>

#include <string>

#include "support/base64.h"

namespace korva {
namespace {

// RFC 4648's own vectors, both ways, and every byte value through a round trip.
TEST(Base64, Rfc4648VectorsAndRoundTrip) {
  const std::pair<const char*, const char*> vectors[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : vectors) {
    EXPECT_EQ(base64_encode(plain), encoded);
    std::string back;
    EXPECT_TRUE(base64_decode(encoded, back)) << encoded;
    EXPECT_EQ(back, plain);
  }
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  std::string back;
  EXPECT_TRUE(base64_decode(base64_encode(all), back));
  EXPECT_EQ(back, all);
}

TEST(Base64, DecodingRules) {
  std::string out;
  EXPECT_TRUE(base64_decode("Zm9v\r\nYmFy", out));  // line breaks are skipped
  EXPECT_EQ(out, "foobar");
  EXPECT_TRUE(base64_decode("Zm8", out));  // padding may be left off
  EXPECT_EQ(out, "fo");
  for (const char* bad : {"Z", "Zm9vY", "Zm=v", "Zm9v=", "Zg===", "Zg==Zg==", "Zm9*"})
    EXPECT_FALSE(base64_decode(bad, out)) << bad;
}

}  // namespace
}  // namespace korva
