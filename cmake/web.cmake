# The browser build (Emscripten). Included by the top-level CMakeLists.txt in place of the
# desktop's find_package/pkg_check_modules calls: the same target names, made from the static
# libraries scripts/web-deps builds from Debian's sources (every library linked by its full
# .a path, so Emscripten never switches on one of its own downloaded "ports").

set(CARROM_WEB_DEPS "" CACHE PATH "Prefix of the browser libraries (the last line scripts/web-deps prints)")
set(CARROM_WEB_SITE_DIR "${CMAKE_BINARY_DIR}/site" CACHE PATH
    "Folder that receives the site: index.html, the game's files under content-hashed names, the service worker")
if(NOT CARROM_WEB_DEPS OR NOT EXISTS "${CARROM_WEB_DEPS}/.complete")
  message(FATAL_ERROR "CARROM_WEB_DEPS must name a finished scripts/web-deps prefix (got '${CARROM_WEB_DEPS}')")
endif()

# No test runner or benchmark in the browser; CI builds and runs those on the desktop.
set(CARROM_TESTS OFF CACHE BOOL "" FORCE)
set(CARROM_BENCH OFF CACHE BOOL "" FORCE)

# carrom_web_library(<target> <lib.a names...> [INCLUDES dirs...] [LINK targets...])
function(carrom_web_library target)
  cmake_parse_arguments(arg "" "" "INCLUDES;LINK" ${ARGN})
  set(files)
  foreach(lib IN LISTS arg_UNPARSED_ARGUMENTS)
    set(file "${CARROM_WEB_DEPS}/lib/${lib}")
    if(NOT EXISTS "${file}")
      message(FATAL_ERROR "${file} is missing: rebuild the prefix with scripts/web-deps")
    endif()
    list(APPEND files "${file}")
  endforeach()
  set(includes "${CARROM_WEB_DEPS}/include")
  foreach(dir IN LISTS arg_INCLUDES)
    list(APPEND includes "${CARROM_WEB_DEPS}/include/${dir}")
  endforeach()
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${includes}"
    INTERFACE_LINK_LIBRARIES "${files};${arg_LINK}")
endfunction()

carrom_web_library(SDL2::SDL2 libSDL2.a INCLUDES SDL2)
carrom_web_library(box2d::box2d libbox2d.a)
carrom_web_library(SQLite::SQLite3 libsqlite3.a)
carrom_web_library(carrom_web_freetype libfreetype.a INCLUDES freetype2)
carrom_web_library(carrom_web_harfbuzz libharfbuzz.a INCLUDES harfbuzz LINK carrom_web_freetype)
carrom_web_library(PkgConfig::FRIBIDI libfribidi.a INCLUDES fribidi)
carrom_web_library(PkgConfig::SDL2_TTF libSDL2_ttf.a INCLUDES SDL2
                   LINK carrom_web_harfbuzz carrom_web_freetype SDL2::SDL2)
carrom_web_library(PkgConfig::SDL2_MIXER libSDL2_mixer.a INCLUDES SDL2 LINK SDL2::SDL2)
carrom_web_library(PkgConfig::SDL2_IMAGE libSDL2_image.a INCLUDES SDL2 LINK SDL2::SDL2)
# nlohmann-json is header-only: the browser build reads Debian's headers (nlohmann-json3-dev)
# through a folder that holds only them, since the rest of /usr/include is the desktop's.
find_path(CARROM_NLOHMANN_DIR nlohmann/json.hpp PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT CARROM_NLOHMANN_DIR)
  message(FATAL_ERROR "nlohmann/json.hpp is missing (package nlohmann-json3-dev)")
endif()
file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/web-include")
file(CREATE_LINK "${CARROM_NLOHMANN_DIR}/nlohmann" "${CMAKE_BINARY_DIR}/web-include/nlohmann" SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${CMAKE_BINARY_DIR}/web-include")
# The browser build runs on the main thread only (pthreads would need cross-origin isolation
# and every library rebuilt), so Threads::Threads links nothing.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

# The faces the desktop finds through fontconfig, bundled at fixed paths of the virtual file
# system: Latin and Arabic, cut at build time to the characters the game's texts use
# (scripts/web-font-subset, which fails if a character is in neither; so no fallback face).
set(CARROM_WEB_FONTS
  /usr/share/fonts/truetype/noto/NotoSans-Regular.ttf
  /usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf)

# Turns the game executable into the site: the page, its script, the .wasm and the preloaded
# data. emcc names every file after its -o output, so the game links into a folder of its own
# as carrom.html and the site folder receives carrom.{js,wasm,data} with the page as index.html.
function(carrom_web_site target)
  set(page "${CMAKE_SOURCE_DIR}/web/shell.html")
  set(out "${CMAKE_BINARY_DIR}/web-out")
  # SDL's audio and main loop call these JavaScript helpers, which emcc 3.1.6 leaves out unless
  # asked. Given through a file: a '$' would not survive the generator's link command.
  set(funcs "${CMAKE_BINARY_DIR}/web-library-funcs.json")
  file(WRITE "${funcs}" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
  set(preload)
  set(cut_fonts)
  set(font_dir "${CMAKE_BINARY_DIR}/web-fonts")
  foreach(font IN LISTS CARROM_WEB_FONTS)
    if(NOT EXISTS "${font}")
      message(FATAL_ERROR "${font} is missing (package fonts-noto-core)")
    endif()
    get_filename_component(name "${font}" NAME)
    list(APPEND cut_fonts "${font_dir}/${name}")
    list(APPEND preload "SHELL:--preload-file ${font_dir}/${name}@/assets/fonts/${name}")
  endforeach()
  # Every source's strings count, so the faces are cut again whenever a source changes.
  file(GLOB_RECURSE text_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/*.cpp" "${CMAKE_SOURCE_DIR}/src/*.h")
  add_custom_command(OUTPUT ${cut_fonts}
    COMMAND python3 ${CMAKE_SOURCE_DIR}/scripts/web-font-subset ${font_dir} ${CMAKE_SOURCE_DIR} ${CARROM_WEB_FONTS}
    DEPENDS ${CMAKE_SOURCE_DIR}/scripts/web-font-subset ${text_sources} ${CARROM_WEB_FONTS}
    COMMENT "Cutting the faces to the game's characters"
    VERBATIM)
  add_custom_target(${target}_web_fonts DEPENDS ${cut_fonts})
  add_dependencies(${target} ${target}_web_fonts)
  set(site_sources ${CMAKE_SOURCE_DIR}/web/sw.js ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest
                   ${CMAKE_SOURCE_DIR}/scripts/web-icons)
  set_target_properties(${target} PROPERTIES
    SUFFIX ".html"
    RUNTIME_OUTPUT_DIRECTORY "${out}"
    LINK_DEPENDS "${page};${CMAKE_SOURCE_DIR}/cmake/web-site.cmake;${cut_fonts};${site_sources}")
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1
    -sFORCE_FILESYSTEM=1
    -lidbfs.js
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${funcs}"
    -sENVIRONMENT=web
    # The game draws with WebGL 1 alone (SDL's renderer asks for no extension it uses): turning
    # on every extension the browser offers, Emscripten's default, was half of making the
    # context on a phone.
    -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
    -sMINIFY_HTML=0
    "SHELL:--shell-file ${page}"
    ${preload})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DOUT=${out} -DSITE=${CARROM_WEB_SITE_DIR} -DROOT=${CMAKE_SOURCE_DIR}
            -P ${CMAKE_SOURCE_DIR}/cmake/web-site.cmake
    VERBATIM)
endfunction()
