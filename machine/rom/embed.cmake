# Turns an assembled ROM into a C++ source:
#   cmake -DIN=rom.bin -DOUT=x.cpp -DFUNCTION=SyntheticRom -DHEADER=machine/c64/c64_rom.h
#         -DSIZE="2 * kRomHalfSize" -DSOURCE=machine/rom/rom.s -P embed.cmake
# FUNCTION() returns the bytes as a span; SIZE is the size the source must
# have (a C++ expression the header makes known).
file(READ ${IN} hex HEX)
string(LENGTH "${hex}" length)
math(EXPR size "${length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUT} "// Generated from ${SOURCE} by machine/rom/embed.cmake.\n"
  "#include \"${HEADER}\"\n\nnamespace zq::machine {\n\nnamespace {\n"
  "const uint8_t kRom[${size}] = {\n${bytes}\n};\n"
  "static_assert(sizeof(kRom) == ${SIZE});\n}  // namespace\n\n"
  "std::span<const uint8_t> ${FUNCTION}() { return kRom; }\n\n}  // namespace zq::machine\n")
