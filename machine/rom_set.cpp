#include "machine/rom_set.h"

#include <sha2.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "core/file_io.h"
#include "machine/c128/c128_rom.h"
#include "machine/264/264_rom.h"
#include "machine/c64/c64_rom.h"

namespace zq::machine {

namespace {

namespace fs = std::filesystem;

constexpr size_t k4K = 0x1000, k8K = 0x2000, k16K = 0x4000;

// The images, as the computers' makers numbered them.
constexpr KnownRom kKnown[] = {
    {RomPart::kC64Kernal, "C64 KERNAL 901227-03", k8K,
     "83c60d47047d7beab8e5b7bf6f67f80daa088b7a6a27de0d7e016f6484042721"},
    {RomPart::kC64Basic, "C64 BASIC 901226-01", k8K,
     "89878cea0a268734696de11c4bae593eaaa506465d2029d619c0e0cbccdfa62d"},
    {RomPart::kC64Char, "C64 character ROM 901225-01", k4K,
     "fd0d53b8480e86163ac98998976c72cc58d5dd8eb824ed7b829774e74213b420"},
    {RomPart::kC128Kernal, "C128 KERNAL 318020-05", k16K,
     "64ed21ad31da2840aa90eab70c6ed4731f63268a1b3c5cf85273e28d6cfa6d4d"},
    {RomPart::kC128BasicLow, "C128 BASIC low 318018-04", k16K,
     "ccb0d516219f12857fef3ae7409fff072e47b9480d7eafb5eea7e0b188c958f5"},
    {RomPart::kC128BasicHigh, "C128 BASIC high 318019-04", k16K,
     "121b7c7f15f9b72e83f293f8fb3c4686730ee02359cea71d18a72c6f489cd2d7"},
    {RomPart::kC128Char, "C128 character ROM 390059-01", k8K,
     "f08d8f525b44f5cbb3f5776739fcdff737886e1813f1eb7a20aedb128db1d4a8"},
    {RomPart::k264Kernal, "264 KERNAL 318004-05", k16K,
     "1f07270c43fc84d1556978e5bb3a6b08aa7b1253f2e46d1a452c89c972ae506b"},
    {RomPart::k264Basic, "264 BASIC 318006-01", k16K,
     "cbf0c4dec44e3e203beaf09690e5c7f859b0eca164e789884161c8cb0e596567"},
    {RomPart::k264FunctionLow, "Plus/4 function ROM low 317053-01", k16K,
     "628eb4b01b8701e6fc5bd4b7e9e6573deae47e0b0f8b150b4022596501d5131d"},
    {RomPart::k264FunctionHigh, "Plus/4 function ROM high 317054-01", k16K,
     "2e83bfdfd93a2d9e8adfe4bb302869a30eac12015f6b41302c9d1ed3bb83de16"},
    {RomPart::k1541Dos, "1541 DOS 325302-01 and 901229-05", k16K,
     "d1d45afb46fd4e2b48d93ca367b889d75654a3b7acf73044e51f6d880c09369e"},
};
// The per-part arrays of a set are sized by kRomPartCount, so a new part needs its row here and a
// higher count together.
static_assert(std::size(kKnown) == kRomPartCount);

// A row's position must equal its part's enum value, since the table is indexed by part without a
// search. Swapping two rows, or adding an enum value in the middle without its row, fails the
// build.
constexpr bool RowsInPartOrder() {
  for (size_t i = 0; i < std::size(kKnown); ++i) {
    if (static_cast<size_t>(kKnown[i].part) != i) return false;
  }
  return true;
}
static_assert(RowsInPartOrder(), "RomKnownImage looks a part up by its number");

// Decides from the directory entry alone which files are worth reading and hashing. A known image
// of a further size would have to be added here too, or its file would be passed over silently.
bool IsImageSize(uintmax_t size) { return size == k4K || size == k8K || size == k16K; }

// The folders below a set's are read to this depth (an emulator's ROM
// folder holds one folder per computer).
constexpr int kFolderDepth = 3;

size_t Index(RomPart part) { return static_cast<size_t>(part); }

// An empty vector means that no file supplied the part; the layout step tests for that.
const std::vector<uint8_t>& Image(const std::array<std::vector<uint8_t>, kRomPartCount>& images, RomPart part) {
  return images[Index(part)];
}

// The parts into each computer's CPU layout.
void LayOut(const std::array<std::vector<uint8_t>, kRomPartCount>& images, RomSet& set) {
  set.c64Basic = Image(images, RomPart::kC64Basic);
  set.c64Kernal = Image(images, RomPart::kC64Kernal);
  set.c64Char = Image(images, RomPart::kC64Char);
  set.c128Char = Image(images, RomPart::kC128Char);
  const auto& low = Image(images, RomPart::kC128BasicLow);
  const auto& high = Image(images, RomPart::kC128BasicHigh);
  const auto& kernal = Image(images, RomPart::kC128Kernal);
  // All three or nothing: an offset into the joined block is the address minus $4000, and a
  // missing piece would shift what follows. With all three, $E000 is at offset $A000, which is
  // $2000 into the KERNAL image.
  if (!low.empty() && !high.empty() && !kernal.empty()) {
    set.c128Rom = low;
    set.c128Rom.insert(set.c128Rom.end(), high.begin(), high.end());
    set.c128Rom.insert(set.c128Rom.end(), kernal.begin(), kernal.end());
  }
  const auto& basic = Image(images, RomPart::k264Basic);
  const auto& kernal264 = Image(images, RomPart::k264Kernal);
  // Here an offset is the address minus $8000, so $E000 is at $6000. The block stays empty unless
  // both images are there.
  if (!basic.empty() && !kernal264.empty()) {
    set.tedRom = basic;
    set.tedRom.insert(set.tedRom.end(), kernal264.begin(), kernal264.end());
  }
  // The two halves are laid out only as a pair, while the has flags still show a half that was
  // found alone.
  if (!Image(images, RomPart::k264FunctionLow).empty() && !Image(images, RomPart::k264FunctionHigh).empty()) {
    set.tedFunctionLow = Image(images, RomPart::k264FunctionLow);
    set.tedFunctionHigh = Image(images, RomPart::k264FunctionHigh);
  }
}

std::shared_ptr<const RomSet> MakeStandIn() {
  auto set = std::make_shared<RomSet>();
  set->standIn = true;
  const std::span<const uint8_t> rom = SyntheticRom();
  set->c64Basic.assign(rom.begin(), rom.begin() + kRomHalfSize);
  set->c64Kernal.assign(rom.begin() + kRomHalfSize, rom.end());
  const std::span<const uint8_t> chars = SyntheticCharRom();
  set->c64Char.assign(chars.begin(), chars.end());
  // The C128's: $4000-$CFFF, no ROM at $D000-$DFFF, then $E000-$FFFF; the
  // character ROM's two halves alike.
  const std::span<const uint8_t> rom128 = SyntheticRom128();
  // The synthetic C128 ROM leaves out $D000-$DFFF, so its first $9000 bytes run up to $CFFF. The
  // 4K of fill put in after them keeps $E000 at offset $A000, as in a set made from real images.
  constexpr size_t kLowRun = 0x9000;
  set->c128Rom.assign(rom128.begin(), rom128.begin() + kLowRun);
  set->c128Rom.insert(set->c128Rom.end(), k4K, kRomFill);
  set->c128Rom.insert(set->c128Rom.end(), rom128.begin() + kLowRun, rom128.end());
  set->c128Char = set->c64Char;
  set->c128Char.insert(set->c128Char.end(), chars.begin(), chars.end());
  const std::span<const uint8_t> ted = Rom264();
  set->tedRom.assign(ted.begin(), ted.end());
  set->has.fill(true);
  set->has[Index(RomPart::k264FunctionLow)] = set->has[Index(RomPart::k264FunctionHigh)] = false;
  set->has[Index(RomPart::k1541Dos)] = false;
  return set;
}

// The image files of `folder` and the folders below it, in order of their
// paths.
int ListImages(const fs::path& folder, std::vector<fs::path>& out) {
  std::error_code ec;
  fs::recursive_directory_iterator it(folder, fs::directory_options::none, ec);
  if (ec) return -99;
  for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) return -99;
    // Entries directly in the folder have depth 0. A file at folder/a/b/c/x has depth 3 and is
    // still listed, but a folder found at that depth is not entered.
    if (it.depth() >= kFolderDepth) it.disable_recursion_pending();
    std::error_code fileEc;
    // A single entry whose type or size cannot be found out is skipped and does not fail the
    // listing.
    if (!it->is_regular_file(fileEc) || fileEc) continue;
    const uintmax_t size = it->file_size(fileEc);
    if (!fileEc && IsImageSize(size)) out.push_back(it->path());
  }
  // Directory order is unspecified. Sorting makes it repeatable which of two identical files
  // serves and in what order refused files are reported.
  std::sort(out.begin(), out.end());
  return 0;
}

}  // namespace

std::span<const KnownRom> RomKnownImages() { return kKnown; }

const KnownRom& RomKnownImage(RomPart part) { return kKnown[Index(part)]; }

std::string RomSha256(std::span<const uint8_t> bytes) {
  // The length constant counts the closing zero as well as the 64 hex digits, so the buffer
  // converts directly to a string.
  char hex[SHA256_DIGEST_STRING_LENGTH];
  SHA256Data(bytes.data(), bytes.size(), hex);
  return hex;
}

std::shared_ptr<const RomSet> RomSetStandIn() {
  // Built on the first call and then shared by every caller; the language makes this
  // initialisation safe between threads.
  static const std::shared_ptr<const RomSet> kStandIn = MakeStandIn();
  return kStandIn;
}

// Sets `out` only on success, so a failed load leaves the caller's set as it was. Refused files
// are appended to whatever the list already holds. A folder without a single known image still
// gives 0 and a set with no parts.
int RomSetLoad(const std::string& folder, std::shared_ptr<const RomSet>& out, std::vector<std::string>& refused) {
  std::vector<fs::path> paths;
  if (int rc = ListImages(folder, paths); rc != 0) return rc;
  auto set = std::make_shared<RomSet>();
  set->folder = folder;
  std::array<std::vector<uint8_t>, kRomPartCount> images;
  for (const fs::path& path : paths) {
    std::vector<uint8_t> bytes;
    if (int rc = ReadWholeFile(path.string(), bytes); rc != 0) return -9;
    const std::string hash = RomSha256(bytes);
    // The size is compared first, which spares the string comparison for most rows. The hash must
    // match the table's lower-case hex exactly.
    const auto known = std::find_if(std::begin(kKnown), std::end(kKnown), [&](const KnownRom& k) {
      return k.size == bytes.size() && hash == k.sha256;
    });
    if (known == std::end(kKnown)) {
      refused.push_back(path.string() + " (SHA-256 " + hash + ")");
      continue;
    }
    const size_t i = Index(known->part);
    if (set->has[i]) continue;  // the same image twice: the first serves
    set->has[i] = true;
    set->files[i] = path.string();
    images[i] = std::move(bytes);
  }
  LayOut(images, *set);
  out = std::move(set);
  return 0;
}

int RomSetCheck(const RomSet& set, Model model, std::string& missing) {
  std::vector<RomPart> needed;
  switch (model) {
    case Model::kC64:
      needed = {RomPart::kC64Kernal, RomPart::kC64Basic, RomPart::kC64Char};
      break;
    // The C64's character ROM is not asked for, because the C128's 8K one also holds the sets for
    // C64 mode.
    case Model::kC128:
      needed = {RomPart::kC128Kernal, RomPart::kC128BasicLow, RomPart::kC128BasicHigh, RomPart::kC128Char,
                RomPart::kC64Kernal,  RomPart::kC64Basic};
      break;
    case Model::k264:
      needed = {RomPart::k264Kernal, RomPart::k264Basic};
      break;
  }
  missing.clear();
  for (RomPart part : needed) {
    if (set.has[Index(part)]) continue;
    if (!missing.empty()) missing += ", ";
    missing += RomKnownImage(part).name;
  }
  return missing.empty() ? 0 : -1;
}

int RomSetFromEnvironment(std::shared_ptr<const RomSet>& out, std::string& error) {
  const char* folder = std::getenv("ZQ_ROMS");
  // A variable set to nothing counts as not set, so it gives 1 and no error text.
  if (!folder || !*folder) return 1;
  std::vector<std::string> refused;
  if (RomSetLoad(folder, out, refused) != 0) {
    error = std::string("ZQ_ROMS names a folder that cannot be read: ") + folder;
    return -1;
  }
  std::string missing;
  // Checks all three computers before failing, so one message names what each of them lacks. By
  // then `out` already holds the incomplete set, so callers must go by the return value and not by
  // whether `out` is filled.
  for (Model model : {Model::kC64, Model::kC128, Model::k264}) {
    std::string lacking;
    if (RomSetCheck(*out, model, lacking) != 0) missing += (missing.empty() ? "" : ", ") + lacking;
  }
  if (!missing.empty()) {
    error = std::string("the ROM set in ") + folder + " lacks " + missing;
    return -1;
  }
  return 0;
}

}  // namespace zq::machine
