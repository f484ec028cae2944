# Turns an assembled ROM into a C++ source:
#   cmake -DIN=rom.bin -DOUT=x.cpp -DFUNC=SyntheticRom -DHEADER=machine/rom_points.h -DSOURCE=rom.s -P embed.cmake
# FUNC names the function that returns the bytes, declared in HEADER; EXPECT
# is the size the header states (a C++ expression).
file(READ ${IN} hex HEX)
string(LENGTH "${hex}" length)
math(EXPR size "${length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUT} "// Generated from machine/rom/${SOURCE} by machine/rom/embed.cmake.\n"
  "#include \"${HEADER}\"\n\nnamespace zq::machine {\n\nnamespace {\n"
  "const uint8_t kRom[${size}] = {\n${bytes}\n};\nstatic_assert(sizeof(kRom) == ${EXPECT});\n}  // namespace\n\n"
  "std::span<const uint8_t> ${FUNC}() { return kRom; }\n\n}  // namespace zq::machine\n")
