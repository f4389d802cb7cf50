cmake_minimum_required(VERSION 3.25)
# Writes a C++ source that registers files as named resources of the program.
# Usage: cmake -DOUT=file.cpp -DRESOURCES="NAME1=path1;NAME2=path2" -P EmbedResources.cmake
set(body "")
set(calls "")
set(index 0)
foreach(entry IN LISTS RESOURCES)
  string(FIND "${entry}" "=" eq)
  string(SUBSTRING "${entry}" 0 ${eq} name)
  math(EXPR start "${eq} + 1")
  string(SUBSTRING "${entry}" ${start} -1 path)
  file(READ "${path}" hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){24})" "\\1\n    " bytes "${bytes}")
  string(APPEND body "const unsigned char kResource${index}[] = {\n    ${bytes}0};\n")
  string(APPEND calls "  tk::RegisterResource(\"${name}\", std::string_view(reinterpret_cast<const char*>(kResource${index}), ${size}));\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE "${OUT}.tmp" "// Generated at build time from the files in resources/; do not edit.
#include <string_view>

#include \"resources/EmbeddedResources.h\"
#include \"toolkit/core/Resources.h\"

namespace {
${body}}  // namespace

namespace moxel {

void RegisterEmbeddedResources() {
${calls}}

}  // namespace moxel
")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
