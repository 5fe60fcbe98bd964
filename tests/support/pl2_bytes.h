// A patch file written byte by byte, as docs/PATCH_FILE.md lays it out, for the tests that need
// files the program never writes (other values, a wide name, a cut or an extension block):
// little-endian integers and doubles, a name as its length byte and its bytes, or in the wide
// form (FF FE FF, a length, UTF-16LE units).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace plim::testing {

struct Pl2Bytes {
  std::vector<uint8_t> bytes;

  Pl2Bytes& U16(uint16_t v) {
    bytes.push_back(static_cast<uint8_t>(v & 0xFF));
    bytes.push_back(static_cast<uint8_t>(v >> 8));
    return *this;
  }
  Pl2Bytes& U32(uint32_t v) {
    for (int i = 0; i < 4; ++i)
      bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  Pl2Bytes& Int(int32_t v) { return U32(static_cast<uint32_t>(v)); }
  Pl2Bytes& Double(double v) {
    uint8_t raw[8];
    std::memcpy(raw, &v, sizeof raw);
    bytes.insert(bytes.end(), raw, raw + sizeof raw);
    return *this;
  }
  Pl2Bytes& Raw(std::string_view raw) {
    bytes.insert(bytes.end(), raw.begin(), raw.end());
    return *this;
  }
  // A name shorter than 255 bytes: its length, then its bytes.
  Pl2Bytes& Text(std::string_view text) {
    bytes.push_back(static_cast<uint8_t>(text.size()));
    return Raw(text);
  }
  // The wide form: FF FE FF, the length in units (255 escapes to 16 bits), the UTF-16LE units.
  Pl2Bytes& Wide(const std::u16string& text) {
    bytes.push_back(0xFF);
    U16(0xFFFE);
    if (text.size() < 0xFF) {
      bytes.push_back(static_cast<uint8_t>(text.size()));
    } else {
      bytes.push_back(0xFF);
      U16(static_cast<uint16_t>(text.size()));
    }
    for (char16_t unit : text)
      U16(unit);
    return *this;
  }
};

}  // namespace plim::testing
