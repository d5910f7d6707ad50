# Run after the game links (cmake -DOUT=... -DSITE=... -DROOT=... -P web-site.cmake): makes the
# site folder from the linked files.
#
# - The game's files (carrom.js, carrom.wasm, carrom.data) get content-hashed names
#   (carrom.<hash>.js): a server may let browsers keep them for good, since a new build gives
#   new names. Each is also written compressed, .br (brotli 11) and .gz (gzip 9), for the server
#   to send as the browser accepts.
# - The page (index.html) names them: its script tag, and the map its loader asks for the .wasm
#   and the data package. It also learns the .wasm's size, so its loading bar measures the
#   download when the server compresses it (Content-Length is then the compressed size).
# - The service worker (sw.js) lists them to keep; the manifest and the icons come beside it.
# Files of earlier builds are removed.
set(game_files carrom.js carrom.wasm carrom.data)
file(MAKE_DIRECTORY "${SITE}")

set(map "")
set(hashed "")
set(all_hashes "")
foreach(f IN LISTS game_files)
  file(SHA256 "${OUT}/${f}" hash)
  string(SUBSTRING "${hash}" 0 12 hash)
  string(APPEND all_hashes "${hash}")
  string(REGEX REPLACE "^carrom\\." "" ext "${f}")
  set(name "carrom.${hash}.${ext}")
  set(name_${ext} "${name}")
  if(NOT EXISTS "${SITE}/${name}.br" OR NOT EXISTS "${SITE}/${name}.gz" OR NOT EXISTS "${SITE}/${name}")
    file(COPY_FILE "${OUT}/${f}" "${SITE}/${name}.tmp")
    execute_process(COMMAND brotli -q 11 -f -o "${SITE}/${name}.br" "${SITE}/${name}.tmp" RESULT_VARIABLE rc)
    if(rc)
      message(FATAL_ERROR "brotli failed on ${f} (package brotli)")
    endif()
    execute_process(COMMAND gzip -9 -n -c "${SITE}/${name}.tmp" OUTPUT_FILE "${SITE}/${name}.gz" RESULT_VARIABLE rc)
    if(rc)
      message(FATAL_ERROR "gzip failed on ${f}")
    endif()
    file(RENAME "${SITE}/${name}.tmp" "${SITE}/${name}")
  endif()
  if(map)
    string(APPEND map ", ")
    string(APPEND hashed ", ")
  endif()
  string(APPEND map "\"${f}\": \"${name}\"")
  string(APPEND hashed "\"${name}\"")
  list(APPEND keep "${name}" "${name}.br" "${name}.gz")
endforeach()

# What earlier builds left: their hashed files, and the unhashed names of older builds.
file(GLOB old RELATIVE "${SITE}" "${SITE}/carrom.*")
foreach(f IN LISTS old)
  list(FIND keep "${f}" at)
  if(at EQUAL -1)
    file(REMOVE "${SITE}/${f}")
  endif()
endforeach()

file(SIZE "${OUT}/carrom.wasm" wasm_bytes)
file(READ "${OUT}/carrom.html" page)
string(REPLACE "@CARROM_WASM_BYTES@" "${wasm_bytes}" page "${page}")
string(REPLACE "@CARROM_FILES@" "{${map}}" page "${page}")
string(REPLACE "src=\"carrom.js\"" "src=\"${name_js}\"" page "${page}")
string(FIND "${page}" "src=\"${name_js}\"" at)
if(at EQUAL -1)
  message(FATAL_ERROR "web-site: the page has no script tag for carrom.js to rename")
endif()
file(WRITE "${SITE}/index.html.tmp" "${page}")
file(RENAME "${SITE}/index.html.tmp" "${SITE}/index.html")

string(SHA256 site_hash "${all_hashes}")
string(SUBSTRING "${site_hash}" 0 12 site_hash)
file(READ "${ROOT}/web/sw.js" worker)
string(REPLACE "@CARROM_SITE_HASH@" "${site_hash}" worker "${worker}")
string(REPLACE "@CARROM_HASHED_FILES@" "[${hashed}]" worker "${worker}")
file(WRITE "${SITE}/sw.js" "${worker}")
file(COPY "${ROOT}/web/manifest.webmanifest" DESTINATION "${SITE}")
execute_process(COMMAND python3 "${ROOT}/scripts/web-icons" "${SITE}" RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "web-icons failed")
endif()
