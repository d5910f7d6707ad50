# Writes the header OUT defining CARROM_ART_SOURCES_HASH: a SHA-256 over the files in SOURCES
# ('|'-separated; each counted by its path below ROOT and its contents) and the text EXTRA (the
# compiler and its flags). Run at build time whenever one of the files changes; the header is
# rewritten only when the hash differs, so a touched file that still says the same thing
# rebuilds nothing. STAMP, when given, is touched every run (the build's record that the hash is
# up to date).
#   cmake -DOUT=file.h -DROOT=dir "-DSOURCES=a.cpp|b.h" "-DEXTRA=text" [-DSTAMP=file] -P art_version.cmake
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" sources "${SOURCES}")
set(manifest "${EXTRA}\n")
foreach(source IN LISTS sources)
  if(NOT EXISTS "${source}")
    message(FATAL_ERROR "art_version: ${source} is listed but missing")
  endif()
  file(RELATIVE_PATH name "${ROOT}" "${source}")
  file(SHA256 "${source}" digest)
  string(APPEND manifest "${name} ${digest}\n")
endforeach()
string(SHA256 hash "${manifest}")
set(text "// Made by the build (cmake/art_version.cmake): the hash of the code that paints and synthesises\n// the cached pictures and sounds. Not to be edited.\n#pragma once\n#define CARROM_ART_SOURCES_HASH \"${hash}\"\n")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUT}" "${text}")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
