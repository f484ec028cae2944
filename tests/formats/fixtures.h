// Builders of P00, CRT and ZQF file images for the tests, laid out byte by
// byte here (not with the code under test).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace zq::fixtures {

inline void Append(std::vector<uint8_t>& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
}
inline void AppendLe16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void AppendLe32(std::vector<uint8_t>& out, uint32_t v) {
  AppendLe16(out, v & 0xFFFF);
  AppendLe16(out, v >> 16);
}
inline void AppendBe16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}
inline void AppendBe32(std::vector<uint8_t>& out, uint32_t v) {
  AppendBe16(out, v >> 16);
  AppendBe16(out, v & 0xFFFF);
}

// A P00 file: header with `name` (at most 16 characters) and the payload.
inline std::vector<uint8_t> P00File(const std::string& name, const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> out;
  Append(out, "C64File");
  out.push_back(0);
  std::string field = name.substr(0, 16);
  Append(out, field);
  out.resize(26, 0);
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

// A 64-byte CRT header.
struct CrtHeaderSpec {
  std::string signature = "C64 CARTRIDGE   ";
  uint32_t headerLength = 64;
  uint16_t version = 0x0100;
  uint16_t hardwareType = 0;
  uint8_t exrom = 0;
  uint8_t game = 1;
  uint8_t revision = 0;
  std::string name = "TEST";
};

inline std::vector<uint8_t> CrtHeaderBytes(const CrtHeaderSpec& h) {
  std::vector<uint8_t> out;
  Append(out, h.signature);
  AppendBe32(out, h.headerLength);
  AppendBe16(out, h.version);
  AppendBe16(out, h.hardwareType);
  out.push_back(h.exrom);
  out.push_back(h.game);
  out.push_back(h.revision);
  out.resize(32, 0);
  Append(out, h.name.substr(0, 32));
  out.resize(64, 0);
  return out;
}

// A CHIP packet; `packetLength` -1 means data size + 16.
inline std::vector<uint8_t> CrtChipBytes(uint16_t chipType, uint16_t bank, uint16_t loadAddr,
                                         const std::vector<uint8_t>& data,
                                         int64_t packetLength = -1, int dataSizeField = -1) {
  std::vector<uint8_t> out;
  Append(out, "CHIP");
  AppendBe32(out, packetLength >= 0 ? static_cast<uint32_t>(packetLength)
                                    : static_cast<uint32_t>(data.size() + 16));
  AppendBe16(out, chipType);
  AppendBe16(out, bank);
  AppendBe16(out, loadAddr);
  AppendBe16(out, dataSizeField >= 0 ? static_cast<uint32_t>(dataSizeField)
                                     : static_cast<uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// A ZQF file header with its texts.
struct ZqfHeaderSpec {
  int headerLength = -1;  // -1: computed from the texts
  uint8_t fileVersion = 1, subVersion = 1;
  uint8_t packageCount = 0;
  uint8_t startMode = 2;
  uint16_t startAddr = 0;
  uint8_t helpCount = 0;
  uint8_t config = 0xC0;
  uint8_t hardwareType = 64;
  std::vector<std::string> texts = {"GAME", "", "", ""};  // name, then help lines
};

inline std::vector<uint8_t> ZqfHeaderBytes(const ZqfHeaderSpec& h) {
  std::vector<uint8_t> texts;
  for (const std::string& t : h.texts) {
    Append(texts, t);
    texts.push_back(0);
  }
  std::vector<uint8_t> out;
  Append(out, "ZQF FILE        ");
  AppendLe16(out, h.headerLength >= 0 ? static_cast<uint32_t>(h.headerLength)
                                      : static_cast<uint32_t>(32 + texts.size()));
  out.push_back(h.fileVersion);
  out.push_back(h.subVersion);
  out.push_back(h.packageCount);
  out.push_back(h.startMode);
  AppendLe16(out, h.startAddr);
  out.push_back(h.helpCount);
  out.push_back(h.config);
  out.push_back(h.hardwareType);
  out.resize(32, 0);
  out.insert(out.end(), texts.begin(), texts.end());
  return out;
}

// A ZQF packet; `dataSizeField` -1 means the data's size.
inline std::vector<uint8_t> ZqfChipBytes(uint8_t number, uint8_t type, uint16_t loadAddr,
                                         uint8_t loadMode, const std::vector<uint8_t>& data,
                                         uint8_t headerLength = 16, int64_t dataSizeField = -1) {
  std::vector<uint8_t> out;
  Append(out, "CHIP");
  out.push_back(headerLength);
  out.push_back(number);
  out.push_back(type);
  out.push_back(0xFF);
  AppendLe32(out, dataSizeField >= 0 ? static_cast<uint32_t>(dataSizeField)
                                     : static_cast<uint32_t>(data.size()));
  AppendLe16(out, loadAddr);
  out.push_back(loadMode);
  out.push_back(0xFF);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// `bytes` cut to its first `n` bytes.
inline std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t n) {
  bytes.resize(n);
  return bytes;
}

// `bytes` with the byte at `at` replaced.
inline std::vector<uint8_t> Patched(std::vector<uint8_t> bytes, size_t at, uint8_t value) {
  bytes.at(at) = value;
  return bytes;
}

// What `write` (a writer of the code under test, called with an open
// stream) puts into a fresh temporary stream; its result goes to `rc`.
template <typename Write>
std::vector<uint8_t> StreamBytes(Write write, int& rc) {
  std::FILE* f = std::tmpfile();
  if (!f) {
    rc = -1000;
    return {};
  }
  rc = write(f);
  const long end = std::ftell(f);
  std::vector<uint8_t> bytes(end > 0 ? static_cast<size_t>(end) : 0);
  std::rewind(f);
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
  std::fclose(f);
  return bytes;
}

// 0, 1, 2 ... from `first`, as bytes.
inline std::vector<uint8_t> Seq(size_t n, uint8_t first = 0) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(first + i);
  return v;
}

inline std::vector<uint8_t> Concat(std::vector<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A ZQF module of one package with the given config byte and data.
inline std::vector<uint8_t> ZqfWith(uint8_t config, const std::vector<uint8_t>& data, uint8_t loadMode = 1,
                             uint16_t loadAddr = 0x0801) {
  return Concat({ZqfHeaderBytes({.packageCount = 1, .startMode = 3, .startAddr = 0x1234,
                                 .helpCount = 2, .config = config, .hardwareType = 128,
                                 .texts = {"MODULE", "help one", "", "unused"}}),
                 ZqfChipBytes(0, 1, loadAddr, loadMode, data)});
}

}  // namespace zq::fixtures
