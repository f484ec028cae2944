// Builders of raw image and ZQF file bytes for the tool tests, laid out byte
// by byte from the image layout (loader header, page headers, entry records)
// and the ZQF layout, not with the code under test.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zqtest::image {

inline void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void Append(std::vector<uint8_t>& b, const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }
inline void Append16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}

// The builder's character conversion for names and help lines.
inline std::string ToPetscii(const std::string& ascii) {
  std::string out = ascii;
  for (char& c : out) {
    uint8_t x = static_cast<uint8_t>(c);
    if (x >= 0x5B && x <= 0x7E)
      x ^= 0x20;
    else if (x >= 0x41 && x <= 0x5A)
      x |= 0x80;
    c = static_cast<char>(x);
  }
  return out;
}

struct Entry {
  std::string name{};             // ASCII; stored in PETSCII
  std::vector<std::string> help{};  // ASCII; stored in PETSCII
  std::vector<uint8_t> program{};  // empty: a text line
  uint16_t loadAddr = 0x0801;
  uint8_t startMode = 2;
  uint16_t startAddr = 0;
  uint8_t loadMode = 1;  // a text line always has 0
  uint8_t config = 0xC0;
  uint8_t confReg = 0xC0;
  uint8_t hardware = 0x40;
  std::optional<uint32_t> at{};  // image offset of the program; default: behind the previous one
  bool rawName = false;        // store `name` as it is
};

struct Image {
  uint8_t cartType = 1;  // ZQ-1
  uint32_t bankSizeP = 0x4000;
  uint32_t loaderSize = 0x200;
  bool c128Header = false;  // loader header of the C128 form instead of the C64 one
  std::optional<std::vector<uint8_t>> propBlock{};  // 12 bytes placed at loader offset $100
  bool browser = false;  // a file-browser record on every page
  std::vector<std::vector<Entry>> pages{};
  uint32_t minSize = 0x4000;  // the file is padded with $FF to at least this
};

struct Built {
  std::vector<uint8_t> bytes;
  std::vector<uint32_t> pageOffsets;
  std::vector<uint32_t> recordOffsets;   // per kept entry, in order
  std::vector<uint32_t> programOffsets;  // per kept entry (0 for text lines)
};

inline std::vector<uint8_t> Record(const Entry& e, uint32_t programOffset, uint32_t bankSizeP) {
  const bool text = e.program.empty();
  std::string name = e.rawName ? e.name : ToPetscii(e.name);
  size_t size = 22 + name.size();
  for (const std::string& h : e.help) size += h.size();
  std::vector<uint8_t> r(size, 0);
  r[0] = static_cast<uint8_t>(size);
  r[1] = e.confReg;
  Put16(r, 2, static_cast<uint32_t>(e.program.size()));
  Put16(r, 4, e.loadAddr);
  r[6] = e.startMode;
  Put16(r, 7, e.startAddr);
  r[9] = text ? 0 : static_cast<uint8_t>(programOffset / bankSizeP);
  Put16(r, 10, text ? 0 : programOffset % bankSizeP);
  r[12] = static_cast<uint8_t>(e.help.size());
  r[13] = text ? 0 : e.loadMode;
  r[14] = e.config;
  r[15] = e.hardware;
  size_t p = 18;
  for (char c : name) r[p++] = static_cast<uint8_t>(c);
  ++p;
  for (const std::string& h : e.help) {
    for (char c : ToPetscii(h)) r[p++] = static_cast<uint8_t>(c);
    ++p;
  }
  return r;
}

inline std::vector<uint8_t> PageHeader(const Image& img, size_t number, size_t entries, uint32_t pageSize) {
  std::vector<uint8_t> h(67, 0);
  h[0] = 67;
  h[1] = 1;
  h[2] = 0xAA;
  h[3] = 0x55;
  h[4] = static_cast<uint8_t>(entries);
  h[5] = img.browser ? 1 : 0;
  h[7] = img.cartType;
  const std::string shortName = "zq-1", version = " V1.16";
  std::copy(shortName.begin(), shortName.end(), h.begin() + 28);
  std::copy(version.begin(), version.end(), h.begin() + 38);
  Put16(h, 63, pageSize);
  h[65] = static_cast<uint8_t>(img.pages.size());
  h[66] = static_cast<uint8_t>(number);
  return h;
}

inline Built Build(const Image& img) {
  Built out;
  std::vector<uint8_t>& b = out.bytes;
  b.assign(img.loaderSize, 0xEA);
  b[0] = 0x09, b[1] = 0x80, b[2] = 0x09, b[3] = 0x80;
  if (img.c128Header) {
    const std::string id = "CBM128";
    std::copy(id.begin(), id.end(), b.begin() + 7);
    b[13] = 0;  // end of the text: pointers at 14 and 16
  } else {
    const uint8_t sig[] = {0xC3, 0xC2, 0xCD, 0x38, 0x30};
    std::copy(std::begin(sig), std::end(sig), b.begin() + 4);
    const std::string id = "CBM64";
    std::copy(id.begin(), id.end(), b.begin() + 9);
  }
  Put16(b, 14, 0x8000 + img.loaderSize);
  Put16(b, 16, img.propBlock ? 0x8100 : 0);
  if (img.propBlock) std::copy(img.propBlock->begin(), img.propBlock->end(), b.begin() + 0x100);

  const std::vector<uint8_t> browserRecord = [&] {
    Entry fb;
    fb.program.assign(16, 0x42);
    return Record(fb, 0, img.bankSizeP);
  }();

  // Page sizes first, so that the programs can follow the menu block.
  std::vector<uint32_t> pageSizes;
  uint32_t menuSize = 0;
  for (const auto& page : img.pages) {
    uint32_t size = 67 + (img.browser ? static_cast<uint32_t>(browserRecord.size()) : 0) + 1;
    for (const Entry& e : page) size += static_cast<uint32_t>(Record(e, 0, img.bankSizeP).size());
    pageSizes.push_back(size);
    menuSize += size;
  }
  uint32_t next = img.loaderSize + menuSize;
  std::vector<std::pair<uint32_t, const Entry*>> programs;
  for (size_t pi = 0; pi < img.pages.size(); ++pi) {
    out.pageOffsets.push_back(static_cast<uint32_t>(b.size()));
    std::vector<uint8_t> h = PageHeader(img, pi + 1, img.pages[pi].size(), pageSizes[pi]);
    b.insert(b.end(), h.begin(), h.end());
    if (img.browser) b.insert(b.end(), browserRecord.begin(), browserRecord.end());
    for (const Entry& e : img.pages[pi]) {
      uint32_t at = 0;
      if (!e.program.empty()) {
        at = e.at ? *e.at : next;
        next = at + static_cast<uint32_t>(e.program.size());
        programs.push_back({at, &e});
      }
      out.recordOffsets.push_back(static_cast<uint32_t>(b.size()));
      out.programOffsets.push_back(at);
      std::vector<uint8_t> r = Record(e, at, img.bankSizeP);
      b.insert(b.end(), r.begin(), r.end());
    }
    b.push_back(0);
  }
  size_t total = std::max<size_t>(img.minSize, b.size());
  for (auto& [at, e] : programs) total = std::max<size_t>(total, at + e->program.size());
  total = (total + img.bankSizeP - 1) / img.bankSizeP * img.bankSizeP;
  b.resize(total, 0xFF);
  for (auto& [at, e] : programs) std::copy(e->program.begin(), e->program.end(), b.begin() + at);
  return out;
}

// A program body of `size` bytes that shows where every byte belongs.
inline std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
  std::vector<uint8_t> p(size);
  for (size_t i = 0; i < size; ++i) p[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 8));
  return p;
}

// A ZQF file with one package.
struct Zqf {
  std::string name{};
  std::vector<std::string> help{};  // up to 3 lines, written as they are
  uint8_t startMode = 2;
  uint16_t startAddr = 0;
  uint8_t config = 0xC0;
  uint8_t hardware = 64;
  uint8_t packageType = 1;
  uint16_t loadAddr = 0x0801;
  uint8_t loadMode = 1;
  std::vector<uint8_t> data{};
  int packageCount = 1;  // the count in the header
};

inline std::vector<uint8_t> ZqfBytes(const Zqf& z) {
  std::vector<uint8_t> b;
  Append(b, "ZQF FILE        ");
  size_t headerLength = 32 + z.name.size() + 1;
  for (int i = 0; i < 3; ++i) headerLength += (i < static_cast<int>(z.help.size()) ? z.help[i].size() : 0) + 1;
  Append16(b, static_cast<uint32_t>(headerLength));
  b.push_back(1);
  b.push_back(1);
  b.push_back(static_cast<uint8_t>(z.packageCount));
  b.push_back(z.startMode);
  Append16(b, z.startAddr);
  b.push_back(static_cast<uint8_t>(z.help.size()));
  b.push_back(z.config);
  b.push_back(z.hardware);
  b.resize(32, 0);
  Append(b, z.name);
  b.push_back(0);
  for (int i = 0; i < 3; ++i) {
    if (i < static_cast<int>(z.help.size())) Append(b, z.help[i]);
    b.push_back(0);
  }
  Append(b, "CHIP");
  b.push_back(16);
  b.push_back(0);
  b.push_back(z.packageType);
  b.push_back(0xFF);
  Append16(b, static_cast<uint32_t>(z.data.size()));
  Append16(b, 0);
  Append16(b, z.loadAddr);
  b.push_back(z.loadMode);
  b.push_back(0xFF);
  b.insert(b.end(), z.data.begin(), z.data.end());
  return b;
}

}  // namespace zqtest::image
