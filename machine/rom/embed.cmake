# Turns the assembled ROM into a C++ source: cmake -DIN=rom.bin -DOUT=x.cpp -P embed.cmake
file(READ ${IN} hex HEX)
string(LENGTH "${hex}" length)
math(EXPR size "${length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUT} "// Generated from machine/rom/rom.s by machine/rom/embed.cmake.\n"
  "#include \"machine/rom_points.h\"\n\nnamespace zq::machine {\n\nnamespace {\n"
  "const uint8_t kRom[${size}] = {\n${bytes}\n};\n"
  "static_assert(sizeof(kRom) == 2 * kRomHalfSize);\n}  // namespace\n\n"
  "std::span<const uint8_t> SyntheticRom() { return kRom; }\n\n}  // namespace zq::machine\n")
