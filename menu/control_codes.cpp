/*
 * Turns brace names inside text lines into single PETSCII bytes and back, both ways driven by one
 * constant table whose row order matters. Encoding goes row by row and lets ReplaceFirst shorten
 * the string until a name is gone. Decoding goes byte by byte and takes the first row that holds
 * the byte, so a code shared by two rows decodes to the earlier name. The self-test encodes a
 * fixed text and compares the result byte by byte with a list of codes.
 */
#include "menu/control_codes.h"

#include <array>
#include <iterator>

namespace zq {
namespace {

constexpr CtrlCode kCtrlCodes[] = {
    {"{clear}", "{clr}", 0x93},  {"{home}", nullptr, 0x13},   {"{right}", "{rgt}", 0x1D},
    {"{left}", nullptr, 0x9D},   {"{down}", nullptr, 0x11},   {"{up}", nullptr, 0x91},
    {"{black}", "{blk}", 0x90},  {"{white}", "{wht}", 0x05},  {"{red}", nullptr, 0x1C},
    {"{cyan}", "{cyn}", 0x9F},   {"{purple}", "{pur}", 0x9C}, {"{green}", "{grn}", 0x1E},
    {"{blue}", "{blu}", 0x1F},   {"{yellow}", "{yel}", 0x9E}, {"{orange}", "{ora}", 0x81},
    {"{brown}", "{brn}", 0x95},  {"{lred}", nullptr, 0x96},   {"{gray1}", "{gr1}", 0x97},
    {"{gray2}", "{gr2}", 0x98},  {"{lgreen}", "{lgr}", 0x99}, {"{lblue}", "{lbl}", 0x9A},
    {"{gray3}", "{gr3}", 0x9B},  {"{rvson}", nullptr, 0x12},  {"{rvsoff}", nullptr, 0x92},
    {"{return}", "{rtn}", 0x0D}, {"{letter}", nullptr, 0x0E}, {"{grafic}", nullptr, 0x8E},
    // The 264 names of the colours that share their codes with the rows above.
    {"{yelgrn}", "{yg}", 0x96},  {"{pink}", nullptr, 0x97},   {"{blugrn}", "{blgr}", 0x98},
    {"{dblue}", "{dbl}", 0x9A},
};

constexpr char kSelfTestText[] =
    "{clear}{clr} {home}{home}{right}{rgt}{left}{down}{up}{black}{blk}{return}{rtn}{letter}"
    "{grafic}{white}{wht}{rvson}{rvsoff}{red}{cyan}{cyn}{purple}{pur}{green}{grn}{blue}{blu}"
    "{yellow}{yel}{orange}{ora}{brown}{brn}{lred}{gray1}{gray2}{lgreen}{lgr}{lblue}{lbl}{gray3}";

constexpr std::array<uint8_t, 44> kSelfTestExpected = {
    0x93, 0x93, 0x20, 0x13, 0x13, 0x1D, 0x1D, 0x9D, 0x11, 0x91, 0x90, 0x90, 0x0D, 0x0D, 0x0E,
    0x8E, 0x05, 0x05, 0x12, 0x92, 0x1C, 0x9F, 0x9F, 0x9C, 0x9C, 0x1E, 0x1E, 0x1F, 0x1F, 0x9E,
    0x9E, 0x81, 0x81, 0x95, 0x95, 0x96, 0x97, 0x98, 0x99, 0x99, 0x9A, 0x9A, 0x9B, 0x00};

// Searches from the start again after each replacement. It ends because each hit shortens the text
// by the name's length less one, and table names are longer than one byte.
void ReplaceAll(std::string& text, const char* name, uint8_t code) {
  while (ReplaceFirst(text, name, code) == 0) {
  }
}

}  // namespace

std::span<const CtrlCode> CtrlCodeTable() { return kCtrlCodes; }

int ReplaceFirst(std::string& text, std::string_view name, uint8_t code) {
  // The order decides the result when both are empty: 3, not 2. An empty name must not reach the
  // search, as find would match it at 0 and name.size() - 1 would wrap around.
  if (text.empty()) return 3;
  if (name.empty()) return 2;
  size_t at = text.find(name);
  if (at == std::string::npos) return 1;
  text[at] = static_cast<char>(code);
  // The code took the place of the opening brace, so only the rest of the name goes: "{red}" keeps
  // one byte, now 0x1C, and loses four.
  text.erase(at + 1, name.size() - 1);
  return 0;
}

int CtrlCharEncode(std::string& text) {
  for (const CtrlCode& row : kCtrlCodes) {
    ReplaceAll(text, row.name, row.code);
    if (row.altName) ReplaceAll(text, row.altName, row.code);
  }
  return 0;
}

int TestCtrlCharEncoder() {
  std::string text = kSelfTestText;
  (void)CtrlCharEncode(text);  // always 0
  // Compare as the terminated text would be: bytes past the end count as 0.
  for (size_t i = 0; i < kSelfTestExpected.size(); ++i) {
    uint8_t got = i < text.size() ? static_cast<uint8_t>(text[i]) : 0;
    if (got != kSelfTestExpected[i]) return got < kSelfTestExpected[i] ? -1 : 1;
  }
  return 0;
}

std::string CtrlCharDecode(std::string_view text) {
  std::string out;
  for (char c : text) {
    const CtrlCode* row = nullptr;
    for (const CtrlCode& r : kCtrlCodes)
      if (!row && r.code == static_cast<uint8_t>(c)) row = &r;
    if (row)
      out += row->name;
    else
      out += c;
  }
  return out;
}

}  // namespace zq
