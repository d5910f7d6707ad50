# The asset cache's version hash (cmake/art_version.cmake): the same code gives the same hash and
# leaves the header alone, however often its files are touched; any change to what the code says,
# to where a file lives or to the compiler's flags gives another.
#   cmake -DSCRIPT=cmake/art_version.cmake -DWORK=dir -P art_version_test.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/src")
file(WRITE "${WORK}/src/painter.cpp" "int shade() { return 1; }\n")
file(WRITE "${WORK}/src/sounds.cpp" "int pitch() { return 2; }\n")
set(out "${WORK}/hash.h")

function(hash_of sources extra result)
  execute_process(COMMAND ${CMAKE_COMMAND} -DOUT=${out} -DROOT=${WORK} "-DSOURCES=${sources}" "-DEXTRA=${extra}"
                          -P ${SCRIPT}
                  RESULT_VARIABLE code ERROR_VARIABLE error)
  if(NOT code EQUAL 0)
    set(${result} "failed: ${error}" PARENT_SCOPE)
    return()
  endif()
  file(READ "${out}" text)
  string(REGEX MATCH "CARROM_ART_SOURCES_HASH \"([0-9a-f]*)\"" found "${text}")
  set(${result} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

# expect(WHAT CONDITION...): reports WHAT unless the condition holds.
function(expect what)
  if(NOT (${ARGN}))
    message(SEND_ERROR "${what}")
  endif()
endfunction()

set(both "${WORK}/src/painter.cpp|${WORK}/src/sounds.cpp")
hash_of("${both}" "gcc 12 -O2" first)
string(LENGTH "${first}" length)
expect("a SHA-256 in hex, got '${first}'" length EQUAL 64)
file(TIMESTAMP "${out}" written "%s")

# Touched, and built again a moment later: same hash, header not rewritten (nothing rebuilds).
execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 1.1)
file(TOUCH "${WORK}/src/painter.cpp")
hash_of("${both}" "gcc 12 -O2" touched)
file(TIMESTAMP "${out}" rewritten "%s")
expect("touching a file changed the hash" touched STREQUAL first)
expect("the header was rewritten for the same hash" rewritten STREQUAL written)

# Each of these is another recipe: another hash.
file(WRITE "${WORK}/src/painter.cpp" "int shade() { return 3; }\n")
hash_of("${both}" "gcc 12 -O2" edited)
expect("an edited painter kept the hash" NOT edited STREQUAL first)
file(WRITE "${WORK}/src/painter.cpp" "int shade() { return 1; }\n")
hash_of("${both}" "gcc 12 -O2" restored)
expect("the same contents again gave another hash" restored STREQUAL first)
hash_of("${both}" "gcc 12 -O3" flags)
expect("other compiler flags kept the hash" NOT flags STREQUAL first)
hash_of("${WORK}/src/painter.cpp" "gcc 12 -O2" fewer)
expect("a file fewer kept the hash" NOT fewer STREQUAL first)
file(MAKE_DIRECTORY "${WORK}/src/art")
file(RENAME "${WORK}/src/sounds.cpp" "${WORK}/src/art/sounds.cpp")
hash_of("${WORK}/src/painter.cpp|${WORK}/src/art/sounds.cpp" "gcc 12 -O2" moved)
expect("a moved file kept the hash" NOT moved STREQUAL first)

# A listed file that is missing stops the build instead of hashing less.
hash_of("${WORK}/src/painter.cpp|${WORK}/src/gone.cpp" "gcc 12 -O2" missing)
expect("a missing file was not reported: '${missing}'" missing MATCHES "^failed:.*gone.cpp")
file(REMOVE_RECURSE "${WORK}")
