# cmake -P script: writes OUTPUT, a C++ source holding the bytes of the program INPUT as the
# library's built-in copy of the RAR helper (files/internal/RarBuiltInHelper.h).
cmake_minimum_required(VERSION 3.16)

file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" digits)
# 0x.. for each byte, 32 bytes a line.
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){32})" "\\1\n" bytes "${bytes}")
math(EXPR size "${digits} / 2")
file(WRITE ${OUTPUT} "// Made by files/rarhelper/EmbedHelper.cmake from shadowkit-rar-helper; do not edit.
#include <cstddef>

#include \"files/internal/RarBuiltInHelper.h\"

extern const unsigned char kBuiltInRarHelper[] = {
${bytes}
};
extern const size_t kBuiltInRarHelperSize = ${size};
")
