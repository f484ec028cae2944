/*
 * Collects the banks of a cartridge image in one memory buffer and then writes that buffer out as
 * a raw image and as a CRT file. ImageWriterOpen has to run first: it sets the position to 0,
 * fills the buffer with $FF and creates the CRT header. ImageWriteBlock and ImageFillGap both go
 * through Store, which moves writePos and pos together and keeps them off holes and bank tails.
 * ImageWriteFiles comes last and cuts the buffer into banks again. The ImagePos functions convert
 * between logical and physical offsets and leave the arithmetic inside a bank to the bank geometry
 * functions.
 */
#include "image_format/bank_buffer.h"

#include <algorithm>
#include <cerrno>
#include <new>

#include "core/verbosity.h"
#include "image_format/menu_layout.h"

namespace zq {
namespace {

constexpr uint32_t k8K = 0x2000;
constexpr char kCrtName[] = "zq-lOADER";

// A geometry without banks: one bank, logical = physical.
bool Flat(const ImagePos& pos) { return pos.geometry.bankSizeP == 0 || pos.geometry.bankSizeL == 0; }

// The 16-bit bank offsets keep just the low part of a large offset, while the 32-bit ones keep it
// whole: $12345 gives logOffset $2345 and logical $12345.
void SetFlat(ImagePos& pos, uint32_t offset) {
  pos.bank = 0;
  pos.logOffset = pos.physOffset = static_cast<uint16_t>(offset);
  pos.logical = pos.physical = offset;
}

// Divides by bankSizeP, so callers test Flat first. With banks of $2000 bytes, physical $5000
// becomes bank 2, offset $1000.
void SplitPhysical(ImagePos& pos) {
  pos.bank = pos.physical / pos.geometry.bankSizeP;
  pos.physOffset = static_cast<uint16_t>(pos.physical % pos.geometry.bankSizeP);
}

// Banks without a hole or tail to step over: both offsets are the same.
void SetUnstepped(ImagePos& pos, uint32_t offset) {
  pos.logical = pos.physical = offset;
  SplitPhysical(pos);
  pos.logOffset = pos.physOffset;
}

// Stores `count` bytes at the write position: `data` repeated, or $FF when
// `data` is empty. 0, or -1 when there is no room (reported when `report`).
int Store(ImageWriter& w, Bytes data, uint32_t count, bool report) {
  // Counts stored bytes, not positions: a block split by a hole or a bank tail goes on behind it
  // with its next byte.
  uint32_t done = 0;
  while (done < count) {
    // Moves the write position off a hole or tail first; from inside one, BankRun would return 0
    // and the block would be refused although usable room follows.
    ImagePosSetPhysical(w.pos, w.writePos);
    w.writePos = w.pos.physical;
    int64_t room = BankRun(w.pos.geometry, w.pos.physical);
    uint32_t remaining = count - done;
    // Cuts the run at the end of the buffer. With a buffer of $4000 bytes, writePos $3F00 and $200
    // bytes to go, $100 bytes are stored now and the next round fails, so a call that returns -1
    // may have stored part of its block.
    if (room > 0 && w.writePos + std::min<int64_t>(room, remaining) > w.bufferSize)
      room = w.writePos < w.bufferSize ? w.bufferSize - w.writePos : 0;
    // A run of 0 has to end the call, since a step of 0 bytes would repeat this loop without end.
    if (room <= 0 || w.writePos >= w.bufferSize) {
      if (report)
        Err(0, "error: bank buffer overflow. cnt=%d, size=%d\n", static_cast<int>(room),
            static_cast<int>(remaining));
      return -1;
    }
    uint32_t step = static_cast<uint32_t>(std::min<int64_t>(room, remaining));
    uint8_t* to = w.buffer.data() + w.writePos;
    if (data.empty()) {
      std::fill_n(to, step, uint8_t{0xFF});
    } else {
      // The data repeated from byte (done mod size) on, in whole runs.
      for (uint32_t copied = 0; copied < step;) {
        // With data of $300 bytes and $400 already stored, copying resumes at byte $100 and takes
        // at most the $200 bytes up to the end of the data.
        const size_t from = (done + copied) % data.size();
        const uint32_t run = static_cast<uint32_t>(std::min<size_t>(data.size() - from, step - copied));
        std::copy_n(data.data() + from, run, to + copied);
        copied += run;
      }
    }
    w.writePos += step;
    done += step;
  }
  // A block may end exactly where a hole or tail begins. Moving on here lets the next
  // ImageWriteBlock compare pos.physical with a node's imageOffset directly.
  ImagePosSetPhysical(w.pos, w.writePos);
  w.writePos = w.pos.physical;
  return 0;
}

bool RunsFromRom(const FPropNode& node) {
  return node.loadMode == kLoadZqRom || node.loadMode == kLoadZqXrom;
}

}  // namespace

void ImagePosInit(ImagePos& pos, const CartProp& cprop) {
  pos = ImagePos{};
  pos.cprop = &cprop;
  pos.geometry = BankGeometryOf(cprop);
}

// Works from the logical count to the physical one. With $2000-byte banks of which $1F00 are
// usable and no hole, logical $2000 is bank 1, offset $100, and so physical $2100.
void ImagePosSetLogical(ImagePos& pos, uint32_t offset) {
  const BankGeometry& g = pos.geometry;
  if (Flat(pos)) return SetFlat(pos, offset);
  if (!g.stepped) return SetUnstepped(pos, offset);
  pos.logical = offset;
  pos.bank = offset / g.bankSizeL;
  pos.logOffset = static_cast<uint16_t>(offset % g.bankSizeL);
  pos.physOffset = BankPhysicalOffset(g, pos.logOffset);
  pos.physical = pos.bank * g.bankSizeP + pos.physOffset;
}

// The opposite way to ImagePosSetLogical. In the same $1F00 of $2000 banks, physical $1F80 lies in
// the tail and moves on to $2000, which is bank 1 and logical $1F00.
void ImagePosSetPhysical(ImagePos& pos, uint32_t offset) {
  const BankGeometry& g = pos.geometry;
  if (Flat(pos)) return SetFlat(pos, offset);
  if (!g.stepped) return SetUnstepped(pos, offset);
  pos.physical = static_cast<uint32_t>(BankNextUsable(g, offset));
  SplitPhysical(pos);
  // Needs an offset that is already usable, which BankNextUsable above has made sure of.
  pos.logOffset = BankLogicalOffset(g, pos.physOffset);
  pos.logical = pos.bank * g.bankSizeL + pos.logOffset;
}

// Adds in the logical count, so that holes and tails crossed on the way do not use up `count`.
void ImagePosAdvance(ImagePos& pos, uint32_t count) { ImagePosSetLogical(pos, pos.logical + count); }

uint32_t ImageCapacity(const CartProp& cprop, const CartTypeInfo& cart) {
  const BankFiles& files = cart.files;
  uint32_t banks = cprop.bankCountEff;
  // A maxBanks of 0 sets no limit.
  if (files.maxBanks != 0) banks = std::min<uint32_t>(banks, files.maxBanks);
  banks = std::min(banks, entry_record::kMaxBanks);
  // Multiplied in 64 bits, so that the product cannot wrap before the limits below apply.
  uint64_t usable = static_cast<uint64_t>(banks) * cprop.bankSizeL;
  // ImageWriteFiles puts just the first 8K of such a type into the CRT file, so nothing behind it
  // would be in both files.
  if (files.order == BankOrder::kFirstChipOnly) usable = std::min<uint64_t>(usable, k8K);
  return static_cast<uint32_t>(std::min<uint64_t>(usable, cprop.romSizeEff));
}

int ImageWriterOpen(ImageWriter& w, const BuildSettings& settings, const BuildCart& cart, uint32_t /*imageSize*/) {
  const CartProp& cprop = cart.geometry;
  // Tested before the files are opened, so that a cartridge without banks creates none. The bank
  // sizes are divisors later on.
  if (!cart.row || cprop.bankSizeP == 0 || cprop.bankSizeL == 0) {
    Err(0, "error creating buffer for imageoffset.\n");
    return -99;
  }
  // w.pos keeps a pointer to the geometry inside `cart`, which therefore has to outlive the
  // writer.
  ImagePosInit(w.pos, cprop);
  w.cart = cart.row;
  w.crtBanks = w.imageBanks = cprop.bankCountEff;
  w.crtKind = cart.row->crtKind;
  w.banks = std::max(w.crtBanks, w.imageBanks);
  uint64_t size = static_cast<uint64_t>(w.banks) * cprop.bankSizeP;

  for (auto [file, name] : {std::pair{&w.imageFile, &settings.imageFileName}, {&w.crtFile, &settings.crtFileName}}) {
    if (file->Open(*name) != 0) {
      // errno is saved before the first message, because printing may change it.
      const int reason = errno;
      Err(0, "error creating output file: %s\n", name->c_str());
      ErrSystemReason(*name, "create", reason);
      return -2;
    }
  }
  try {
    // A size that bufferSize cannot hold takes the same way out as a failed allocation.
    if (size > UINT32_MAX) throw std::bad_alloc();
    // Bytes that no block covers keep this $FF in both output files.
    w.buffer.assign(static_cast<size_t>(size), 0xFF);
  } catch (const std::bad_alloc&) {
    Err(0, "error allocating Image buffer \n");
    return -2;
  }
  w.bufferSize = static_cast<uint32_t>(size);
  w.writePos = 0;
  // A negative crtKind stops here without a header being attempted.
  if (w.crtKind < 0 || CrtCreateHeader(w.crt, w.crtKind, kCrtName, settings.systemType) != 0 || !w.crt) {
    Err(0, "error creating CRT header \n");
    return -4;
  }
  return 0;
}

// The empty data makes Store write $FF, and its messages are off because the caller judges the
// result: ImageWriteBlock finds a short fill by comparing positions.
int ImageFillGap(ImageWriter& w, uint32_t count) {
  Out(3, "  GAP: $%X bytes\n", count);
  return Store(w, {}, count, false);
}

int ImageWriteBlock(ImageWriter& w, Bytes data, uint32_t length, const FPropNode* node) {
  // Store takes empty data as a request for $FF bytes, so a block that lost its data has to be
  // refused here.
  if (length > 0 && data.empty()) return -1;
  if (node) {
    // Signed 64-bit arithmetic, so that a node below the write position gives a negative gap
    // instead of a huge one.
    int64_t gap = static_cast<int64_t>(node->imageOffset) - w.pos.physical;
    if (gap < 0) {
      Err(0, "overlap memory area: startaddr=%4X; imgptr=%4X\n", static_cast<unsigned>(node->imageOffset),
          w.pos.physical);
      return -2;
    }
    // With the position at $4000 and an 8K block for $6000, this first copy fills $4000-$5FFF and
    // the regular write below fills $6000-$7FFF.
    if (gap == k8K && length == k8K) {
      Out(3, "  GAP: $%X bytes  (duplicate 8K content)\n", k8K);
      if (Store(w, data, k8K, true) != 0) return -2;
    } else if (gap > 0) {
      (void)ImageFillGap(w, static_cast<uint32_t>(gap));  // a short fill shows below
    }
    // Nothing of the block itself is written unless the position has reached the node's offset
    // exactly; a fill that ran out of buffer stops short of it.
    if (w.pos.physical != static_cast<uint32_t>(node->imageOffset)) {
      Err(0, "overlap memory area: startaddr=%4X; imgptr=%4X\n", static_cast<unsigned>(node->imageOffset),
          w.pos.physical);
      return -2;
    }
    // `length` decides how often the program is repeated, and the last copy is cut to fit: $1800
    // bytes of data with a length of $2000 are stored as $1800 and then $800 bytes.
    if (RunsFromRom(*node) && node->ultimax && node->bufferSize < k8K) {
      Out(3, "  Ulti < 8K  --- expanding to 8K ...\n");
      for (uint32_t done = 0; done < length;) {
        uint32_t step = std::min<uint32_t>(static_cast<uint32_t>(data.size()), length - done);
        Out(3, "  writing $%X bytes ...\n", node->bufferSize);
        if (Store(w, data.first(step), step, true) != 0) return -1;
        done += step;
      }
      return 0;
    }
  }
  // Zero-filled, so that the message below can print eight bytes even for a shorter block.
  uint8_t first[8] = {};
  std::copy_n(data.begin(), std::min<size_t>(8, data.size()), first);
  Out(4, "write block:  offs=%X  len=%X  %02X %02X %02X %02X %02X %02X %02X %02X\n", w.writePos, length,
      first[0], first[1], first[2], first[3], first[4], first[5], first[6], first[7]);
  return Store(w, data, length, true);
}

// The two files have separate limits: a bank at or above both crtBanks and imageBanks is skipped
// and still returns 0.
int ImageWriteBank(ImageWriter& w, Bytes data, uint16_t chipType, uint32_t bank, uint16_t loadAddr) {
  if (bank < w.crtBanks) {
    uint16_t crtBank = static_cast<uint16_t>(bank);
    if (data.size() == 0x8000) {
      if (CrtAddChip(*w.crt, data.first(0x4000), chipType, crtBank, 0x8000) != 0 ||
          CrtAddChip(*w.crt, data.subspan(0x4000), chipType, crtBank, 0xC000) != 0)
        return -2;
    } else if (CrtAddChip(*w.crt, data, chipType, crtBank, loadAddr) != 0) {
      return -2;
    }
  }
  if (bank < w.imageBanks && w.imageFile.Write(data.data(), data.size()) != 0) return -2;
  return 0;
}

int ImageWriteFiles(ImageWriter& w) {
  // Both are set by ImageWriterOpen; the crt pointer is dereferenced throughout this function.
  if (!w.cart || !w.crt) return -2;
  const BankFiles& files = w.cart->files;
  const uint32_t bankBytes = w.pos.geometry.bankSizeP;
  Bytes buffer(w.buffer);
  // A view into w.buffer, not a copy. The buffer must not change or move until CrtWriteStream has
  // run.
  auto bankData = [&](uint32_t b) { return buffer.subspan(static_cast<size_t>(b) * bankBytes, bankBytes); };
  auto chipFailed = [] {
    Err(0, "error creating CHIP package\n");
    return -2;
  };
  auto rawFailed = [&w] {
    const int reason = errno;
    Err(0, "error writing to Imagefile\n");
    ErrSystemReason(w.imageFile.Path(), "write", reason);
    return -2;
  };
  auto crtFailed = [&w] {
    const int reason = errno;
    Err(0, "error writing CRT file \n");
    ErrSystemReason(w.crtFile.Path(), "write", reason);
    return -2;
  };

  // The row's progress text is a format string that receives the bank count and the end position,
  // in that order.
  if (files.progress) Err(0, files.progress, static_cast<int>(w.imageBanks), w.writePos);
  // The CRT packets are renumbered while the order turns: with 4 banks, buffer bank 3 becomes
  // packet bank 0 and buffer bank 0 becomes packet bank 3.
  if (CrtStoresBanksReversed(*w.crt)) {
    // Both files from the last bank down to the first.
    for (uint32_t b = w.crtBanks; b-- > 0;)
      if (CrtAddChip(*w.crt, bankData(b), kChipFlash, static_cast<uint16_t>(w.crtBanks - 1 - b), 0x8000) != 0)
        return chipFailed();
    for (uint32_t b = w.imageBanks; b-- > 0;)
      if (w.imageFile.Write(bankData(b).data(), bankBytes) != 0) return rawFailed();
  } else if (files.order == BankOrder::kFirstChipOnly) {
    // The CRT file gets one packet of at most 8K, while the raw file still gets the full banks.
    if (w.crtBanks > 0 &&
        CrtAddChip(*w.crt, buffer.first(std::min<size_t>(k8K, buffer.size())), kChipFlash, 0, 0x8000) != 0)
      return chipFailed();
    for (uint32_t b = 0; b < w.imageBanks; ++b)
      if (w.imageFile.Write(bankData(b).data(), bankBytes) != 0) return rawFailed();
  } else {
    // Here too a maxBanks of 0 means that the buffer's own bank count applies.
    uint32_t count = files.maxBanks != 0 ? std::min<uint32_t>(files.maxBanks, w.banks) : w.banks;
    // A $4000 bank in 2 parts gives two $2000 packets of the same bank, each at its own load
    // address. The raw file receives the parts in rising order, so its bytes match the whole bank.
    // `parts` must not be 0.
    uint32_t partBytes = bankBytes / files.parts;
    for (uint32_t b = 0; b < count; ++b)
      for (uint32_t part = 0; part < files.parts; ++part)
        if (ImageWriteBank(w, bankData(b).subspan(part * partBytes, partBytes), kChipFlash, b,
                           files.loadAddr[part]) != 0)
          return chipFailed();
  }
  // The packets have just been collected in w.crt so far; this call writes them to the file.
  if (CrtWriteStream(*w.crt, w.crtFile.Stream()) != 0) return crtFailed();
  // Complete both files before either replaces its target, so that a failure
  // of one never leaves a new image beside an old CRT file.
  if (w.imageFile.Finish() != 0) return rawFailed();
  if (w.crtFile.Finish() != 0) return crtFailed();
  if (w.imageFile.Commit() != 0) return rawFailed();
  if (w.crtFile.Commit() != 0) return crtFailed();
  return 0;
}

}  // namespace zq
