/*
 * Makes disk images with the external cc1541 program, finds files in them, and calls KERNAL
 * routines on an emulated machine. The image helpers work out sectors and links on their own,
 * without the D64 reader, so a test can check one against the other. For the calls, a machine is
 * first booted to BASIC; SetFile then puts the file parameters into zero page, and Call runs a
 * routine through a small stub in RAM. The stub leaves the registers in memory, where RunCall
 * picks them up after a breakpoint at its end.
 */
#include "disk_fixtures.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <set>
#include "machine_fixtures.h"
#include "test_roms.h"

namespace zqtest {

namespace {

// The program `name` on the PATH, or "" when there is none.
std::string OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string candidate = dirs.substr(start, end - start) + "/" + name;
    // Empty parts of the PATH are skipped: "/bin::/usr/bin" gives two candidates, not three.
    if (end > start && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

constexpr uint16_t kStub = 0xC000;
constexpr uint16_t kStubEnd = 0xC018;  // the JMP * of the stub
constexpr uint16_t kSaved = 0xC0F0;    // A, X, Y, P after the call
constexpr uint16_t kName = 0xC200;

}  // namespace

std::vector<uint8_t> Petscii(const std::string& name) {
  std::vector<uint8_t> out;
  for (char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    out.push_back(static_cast<uint8_t>(std::islower(u) ? std::toupper(u) : u));
  }
  return out;
}

std::vector<uint8_t> MakeDisk(const TempDir& dir, const std::string& diskName, const std::string& id,
                              const std::vector<DiskFile>& files, const std::vector<std::string>& extra) {
  const std::string tool = OnPath("cc1541");
  EXPECT_NE(tool, "") << "the drive tests need Debian's cc1541 (scripts/install-deps.sh)";
  if (tool.empty()) return {};
  std::vector<std::string> args = {"-q", "-n", diskName, "-i", id};
  for (size_t i = 0; i < files.size(); ++i) {
    const DiskFile& f = files[i];
    const std::string local = "file" + std::to_string(i) + ".prg";
    WriteFile(dir.File(local), f.bytes);
    // The extra options are repeated in front of each file's own, so with no files they are not
    // passed at all.
    args.insert(args.end(), extra.begin(), extra.end());
    args.insert(args.end(), {"-f", f.name, "-T", f.type});
    if (f.locked) args.push_back("-P");
    if (f.open) args.push_back("-O");
    args.insert(args.end(), {"-w", local});
  }
  args.push_back("disk.d64");
  const RunResult r = RunProgram(tool, args, dir.Path());
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  return ReadFile(dir.File("disk.d64"));
}

// Rounds up to sectors of 254 data bytes: 0 bytes give 0 blocks, 254 give 1 and 255 give 2.
uint16_t BlocksOf(size_t size) { return static_cast<uint16_t>((size + 253) / 254); }

size_t SectorAt(int track, int sector) {
  size_t before = 0;
  for (int t = 1; t < track; ++t) before += t <= 17 ? 21 : t <= 24 ? 19 : t <= 30 ? 18 : 17;
  return (before + static_cast<size_t>(sector)) * 256;
}

std::vector<TrackSector> ChainOf(const std::vector<uint8_t>& image, int track, int sector) {
  std::vector<TrackSector> chain;
  std::set<std::pair<int, int>> seen;
  // Ends at link track 0 or at a sector already seen, so a looping chain lists each sector once. A
  // sector that the image does not hold whole is still listed, as the last one.
  while (track != 0 && chain.size() < 683 && seen.insert({track, sector}).second) {
    chain.push_back({track, sector});
    const size_t at = SectorAt(track, sector);
    if (at + 256 > image.size()) break;
    track = image[at];
    sector = image[at + 1];
  }
  return chain;
}

TrackSector FirstSectorOf(const std::vector<uint8_t>& image, const std::vector<uint8_t>& name) {
  for (const TrackSector& ts : ChainOf(image, 18, 1)) {
    const size_t at = SectorAt(ts.track, ts.sector);
    for (size_t e = 0; e < 8; ++e) {
      const size_t entry = at + e * 32;
      std::vector<uint8_t> entryName;
      // The name is compared without its 0xA0 padding, so the caller passes it unpadded. Slots of
      // type 0 are passed over even when their old name matches, and the first match wins.
      for (size_t i = 0; i < 16 && image[entry + 5 + i] != 0xA0; ++i) entryName.push_back(image[entry + 5 + i]);
      if (image[entry + 2] != 0 && entryName == name) return {image[entry + 3], image[entry + 4]};
    }
  }
  ADD_FAILURE() << "no directory entry of that name";
  return {0, 0};
}

void BootWithoutCartridge(zq::machine::Machine& m) {
  // The reset initialises the KERNAL; then the stand-in, which has no BASIC
  // interpreter, stops at BASIC's cold start, the computer's own BASIC
  // comes up to READY.
  const zq::machine::MachineEvent event = RunToReady(m);
  EXPECT_EQ(zq::machine::MachineEventText(event),
            TestsOnRealRoms() ? "BASIC READY at $A474" : "BASIC cold start at $E394");
  m.ram[0x9D] = 0;  // no KERNAL messages, as for a program that runs
}

std::unique_ptr<zq::machine::Machine> BareMachine() {
  std::unique_ptr<zq::machine::Machine> m = zqtest::NewMachine();
  BootWithoutCartridge(*m);
  return m;
}

namespace {

// Runs a call the stub at kStub made on to the stub's end, for `cycles`.
DriveCall RunCall(zq::machine::Machine& m, uint64_t cycles) {
  using namespace zq::machine;
  MachineSetBreakpoint(m, kStubEnd, true);
  MachineEvent event;
  DriveCall r;
  r.stop = MachineRun(m, cycles, event);
  r.stopAt = event.address;
  MachineSetBreakpoint(m, kStubEnd, false);
  // On any other stop, such as running out of cycles, the stub has not saved the registers yet, so
  // only stop and stopAt are filled in.
  if (r.stop != EventKind::kBreakpoint) return r;
  r.a = m.ram[kSaved];
  r.x = m.ram[kSaved + 1];
  r.y = m.ram[kSaved + 2];
  r.carry = (m.ram[kSaved + 3] & kFlagC) != 0;
  return r;
}

}  // namespace

DriveCall Call(zq::machine::Machine& m, uint16_t routine, uint8_t a, uint8_t x, uint8_t y, bool carryIn) {
  using namespace zq::machine;
  // The order matters. SEC or CLC comes after the loads, right before the JSR. PHP comes first
  // after the return to catch the routine's flags, and PLA waits until A is stored because it
  // overwrites A. For routine 0xFFCF the JSR bytes are 0x20, 0xCF, 0xFF.
  const uint8_t stub[] = {
      0xA9, a, 0xA2, x, 0xA0, y,                                      // LDA, LDX, LDY
      static_cast<uint8_t>(carryIn ? 0x38 : 0x18),                    // SEC / CLC
      0x20, static_cast<uint8_t>(routine), static_cast<uint8_t>(routine >> 8),  // JSR routine
      0x08,                                                           // PHP
      0x8D, 0xF0, 0xC0, 0x8E, 0xF1, 0xC0, 0x8C, 0xF2, 0xC0,           // STA/STX/STY $C0F0-2
      0x68, 0x8D, 0xF3, 0xC0,                                         // PLA, STA $C0F3
      0x4C, 0x18, 0xC0,                                               // JMP *
  };
  // 24 bytes come before the JMP, which puts it at 0xC018. This checks the length only: the
  // addresses inside the bytes are written out by hand and must follow kSaved and kStubEnd when
  // those change.
  static_assert(sizeof stub == kStubEnd - kStub + 3);
  for (size_t i = 0; i < sizeof stub; ++i) m.ram[kStub + i] = stub[i];
  m.cpu.pc = kStub;
  // Each call starts at the same stack depth, so one that was abandoned halfway leaves nothing
  // that adds up.
  m.cpu.sp = 0xF0;
  m.cpu.p |= kFlagI;
  m.cpu.irqMasked = true;
  m.resumeAt = -1;
  return RunCall(m, 1'000'000);
}

// Leaves the program counter and the stub alone, so a call that ran out of cycles carries on where
// it stopped.
DriveCall GoOnWithCall(zq::machine::Machine& m, uint64_t cycles) { return RunCall(m, cycles); }

void SetFile(zq::machine::Machine& m, uint8_t logical, uint8_t device, uint8_t secondary,
             const std::vector<uint8_t>& name) {
  // These are the KERNAL's own zero page cells, filled directly in place of calls to SETLFS and
  // SETNAM. The length is one byte, so a name can have at most 255 characters.
  m.ram[0xB8] = logical;
  m.ram[0xBA] = device;
  m.ram[0xB9] = secondary;
  m.ram[0xB7] = static_cast<uint8_t>(name.size());
  m.ram[0xBB] = static_cast<uint8_t>(kName);
  m.ram[0xBC] = static_cast<uint8_t>(kName >> 8);
  for (size_t i = 0; i < name.size(); ++i) m.ram[kName + i] = name[i];
}

ReadResult ReadAll(zq::machine::Machine& m, size_t limit) {
  ReadResult r;
  while (r.bytes.size() < limit) {
    const DriveCall c = Call(m, 0xFFCF, 0, 0, 0, true);  // CHRIN, carry set: it must clear it
    EXPECT_EQ(c.stop, zq::machine::EventKind::kBreakpoint);
    EXPECT_FALSE(c.carry);
    if (c.stop != zq::machine::EventKind::kBreakpoint) break;
    // The byte is kept before the status is looked at, because the KERNAL reports the end of a
    // file together with its last byte. A status of 0 at the end of a full read means that the
    // limit stopped it.
    r.bytes.push_back(c.a);
    r.status = m.ram[0x90];
    if (r.status != 0) break;
  }
  return r;
}

}  // namespace zqtest
