# The WebAssembly build (emcmake cmake): rokusho.js and rokusho.wasm in the web hosts'
# convention, `new Rokusho()` giving Module and FS, with load, request and unload exported.

# The code-page tables: Emscripten's C library has no iconv for 932 or 949, so a native
# generator, built with the build machine's compiler, packs the POSIX tables into a source.
find_program(ROKUSHO_HOST_CXX NAMES c++ g++ clang++ REQUIRED NO_CMAKE_FIND_ROOT_PATH)
set(ROKUSHO_CODEPAGE_GEN ${PROJECT_BINARY_DIR}/codepage_gen)
add_custom_command(OUTPUT ${ROKUSHO_CODEPAGE_TABLES}
  COMMAND ${ROKUSHO_HOST_CXX} -std=c++20 -O2 -Wall -Wextra -I${PROJECT_SOURCE_DIR}/src
    ${ROKUSHO_CODEPAGE_GEN_SOURCES} -o ${ROKUSHO_CODEPAGE_GEN}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/generated/platform
  COMMAND ${ROKUSHO_CODEPAGE_GEN} ${ROKUSHO_CODEPAGE_TABLES}
  DEPENDS ${ROKUSHO_CODEPAGE_GEN_SOURCES} ${PROJECT_SOURCE_DIR}/src/platform/codepage.h
    ${PROJECT_SOURCE_DIR}/src/platform/codepage_builtin.h
  COMMENT "Packing the code-page tables")

# Exceptions caught as natively: the request path's catch-all must hold. WebAssembly's own
# exceptions (browsers since 2021-2022, Node.js 17) cost a fraction of Emscripten's older
# JavaScript ones (-fexceptions), which route every call that may throw through JavaScript.
set(ROKUSHO_WASM_EXCEPTIONS -fwasm-exceptions CACHE STRING "How exceptions are compiled")
add_compile_options(${ROKUSHO_WASM_EXCEPTIONS})
# Inlining across the engine's units: some tenth off every request.
add_compile_options(-flto)
add_link_options(-flto)

function(rokusho_wasm_module)
  add_executable(rokusho_wasm src/module/so_entry.cpp)
  target_link_libraries(rokusho_wasm PRIVATE -Wl,--whole-archive rokusho_core -Wl,--no-whole-archive)
  set_target_properties(rokusho_wasm PROPERTIES OUTPUT_NAME rokusho SUFFIX .js)
  set(wrap_before ${PROJECT_SOURCE_DIR}/cmake/wasm-before.js)
  set(wrap_after ${PROJECT_SOURCE_DIR}/cmake/wasm-after.js)
  target_link_options(rokusho_wasm PRIVATE
    ${ROKUSHO_WASM_EXCEPTIONS}
    # load, request, unload and their underscore aliases (so_entry.cpp), as natively.
    "-sEXPORTED_FUNCTIONS=_load,_request,_unload,__load,__request,__unload,_malloc,_free"
    "-sEXPORTED_RUNTIME_METHODS=cwrap,ccall,intArrayFromString,intArrayToString,UTF8ToString,FS,HEAPU8,HEAP32"
    # The constructor is synchronous, as the hosts expect: the module is compiled at once.
    -sWASM_ASYNC_COMPILATION=0
    -sENVIRONMENT=web,worker,node
    -sFORCE_FILESYSTEM=1 -lnodefs.js
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sMAXIMUM_MEMORY=2147483648
    # The host's process is not the module's to watch.
    -sNODEJS_CATCH_EXIT=0 -sNODEJS_CATCH_REJECTION=0
    --extern-pre-js=${wrap_before} --extern-post-js=${wrap_after})
  set_property(TARGET rokusho_wasm APPEND PROPERTY LINK_DEPENDS ${wrap_before} ${wrap_after})
endfunction()

# The catch-all of load and request with the exceptions as built, run under Node.js by
# scripts/wasm.sh.
function(rokusho_wasm_exceptions_test)
  add_executable(rokusho_wasm_exceptions_test tests/wasm/exceptions_test.cpp)
  target_link_libraries(rokusho_wasm_exceptions_test PRIVATE rokusho_core)
  target_link_options(rokusho_wasm_exceptions_test PRIVATE ${ROKUSHO_WASM_EXCEPTIONS}
    -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1 -sWASM_ASYNC_COMPILATION=0)
endfunction()
