# Run after the page links (cmake -P): writes index.html with the sizes of the code and the content
# in it, the service worker with a fingerprint of the page's files in its cache name, and a brotli
# copy of each file beside it for a server that sends those.
#   -DPAGE=DIR -DSOURCE=DIR -DBROTLI=PROGRAM
set(files index.html game.js game.wasm game.data manifest.webmanifest icon.svg)
# The page's progress bar counts the bytes of the code and the content against their sizes.
file(SIZE "${PAGE}/game.wasm" wasm_bytes)
file(SIZE "${PAGE}/game.data" data_bytes)
file(READ "${SOURCE}/index.html" html)
string(REPLACE "@MM_WASM_BYTES@" "${wasm_bytes}" html "${html}")
string(REPLACE "@MM_DATA_BYTES@" "${data_bytes}" html "${html}")
file(WRITE "${PAGE}/index.html" "${html}")
set(fingerprint "")
foreach(f ${files})
  file(SHA256 "${PAGE}/${f}" sum)
  string(APPEND fingerprint "${sum}")
endforeach()
string(SHA256 fingerprint "${fingerprint}")
string(SUBSTRING "${fingerprint}" 0 16 MM_PAGE_VERSION)
configure_file("${SOURCE}/sw.js.in" "${PAGE}/sw.js" @ONLY)
foreach(f ${files} sw.js)
  execute_process(COMMAND "${BROTLI}" -q 11 -f -o "${PAGE}/${f}.br" "${PAGE}/${f}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "brotli could not compress ${PAGE}/${f}")
  endif()
endforeach()
