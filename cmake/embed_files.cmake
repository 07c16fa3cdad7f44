# Turns files into C++ arrays at build time: run as
#   cmake -DOUTPUT=file.cc -DNAMESPACE=ns -DENTRIES="name1=path1|name2=path2" -P embed_files.cmake
# and OUTPUT defines, in NAMESPACE, `std::string_view name1()` and so on, each giving the bytes
# of its file.
set(body "// Made by cmake/embed_files.cmake from the files named below; do not edit.\n")
string(APPEND body "#include <string_view>\n\nnamespace ${NAMESPACE} {\n")
string(REPLACE "|" ";" entries "${ENTRIES}")
foreach(entry ${entries})
  string(REGEX MATCH "^([A-Za-z_][A-Za-z0-9_]*)=(.*)$" matched "${entry}")
  if(NOT matched)
    message(FATAL_ERROR "embed_files: NAME=PATH expected, got ${entry}")
  endif()
  set(name "${CMAKE_MATCH_1}")
  set(path "${CMAKE_MATCH_2}")
  file(READ "${path}" hex HEX)
  string(LENGTH "${hex}" hexLength)
  math(EXPR size "${hexLength} / 2")
  # Two hex digits a byte.
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  get_filename_component(fileName "${path}" NAME)
  string(APPEND body "\n// ${fileName}\nstatic const char k_${name}[] = {\n    ${bytes}'\\0'};\n")
  string(APPEND body "std::string_view ${name}() { return {k_${name}, ${size}}; }\n")
endforeach()
string(APPEND body "\n}  // namespace ${NAMESPACE}\n")
# Rewritten only when it changes, so an unchanged page recompiles nothing.
set(old "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL body)
  file(WRITE "${OUTPUT}" "${body}")
endif()
