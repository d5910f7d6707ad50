# Run after the game links (cmake -DOUT=... -DSITE=... -P web-site.cmake): copies the linked
# files into the site folder, with the page as index.html. The page learns the .wasm's size
# here, so its loading bar measures the download even when the server compresses it (the
# browser's Content-Length is then the compressed size).
file(SIZE "${OUT}/carrom.wasm" wasm_bytes)
file(READ "${OUT}/carrom.html" page)
string(REPLACE "@CARROM_WASM_BYTES@" "${wasm_bytes}" page "${page}")
file(MAKE_DIRECTORY "${SITE}")
file(WRITE "${SITE}/index.html.tmp" "${page}")
file(RENAME "${SITE}/index.html.tmp" "${SITE}/index.html")
file(COPY "${OUT}/carrom.js" "${OUT}/carrom.wasm" "${OUT}/carrom.data" DESTINATION "${SITE}")
