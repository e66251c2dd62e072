# Run after the page links (cmake -P): writes the service worker with a fingerprint of the page's
# files in its cache name, and a brotli copy of each file beside it for a server that sends those.
#   -DPAGE=DIR -DSOURCE=DIR -DBROTLI=PROGRAM
set(files index.html game.js game.wasm game.data manifest.webmanifest icon.svg)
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
