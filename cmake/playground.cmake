# The author's tool's units and the playground's module, natively and under Emscripten.

# The host unit every program driving an engine shares, and the tool's units in a library of
# their own (all but its main), which the tool and the playground's module link.
function(rokusho_tool_libraries)
  add_library(rokusho_host STATIC ${PROJECT_SOURCE_DIR}/tools/host/engine_host.cpp)
  target_include_directories(rokusho_host PUBLIC ${PROJECT_SOURCE_DIR}/tools/host)
  target_link_libraries(rokusho_host PUBLIC ${CMAKE_DL_LIBS})

  file(GLOB tool_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/rokusho/*.cpp)
  list(FILTER tool_sources EXCLUDE REGEX "/main\\.cpp$")
  add_library(rokusho_tool_units STATIC ${tool_sources})
  target_include_directories(rokusho_tool_units PUBLIC ${PROJECT_SOURCE_DIR}/tools/rokusho)
  target_link_libraries(rokusho_tool_units PUBLIC rokusho_core rokusho_host)
  # JSON (lint --format json, the language server) through nlohmann/json, header-only. The
  # headers are copied into the build tree so that a cross-build sees this one library and
  # not the build machine's other headers.
  find_file(ROKUSHO_JSON_HEADER nlohmann/json.hpp PATHS /usr/include /usr/local/include
    NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  get_filename_component(json_dir ${ROKUSHO_JSON_HEADER} DIRECTORY)
  file(COPY ${json_dir} DESTINATION ${PROJECT_BINARY_DIR}/third_party)
  target_include_directories(rokusho_tool_units SYSTEM PUBLIC ${PROJECT_BINARY_DIR}/third_party)

  # The playground page's module: the tool's session, balloons, lint and explain; its C
  # functions (playground_api.cpp) go into the WebAssembly, and natively into its unit test.
  add_library(rokusho_playground STATIC ${PROJECT_SOURCE_DIR}/tools/playground/playground.cpp)
  target_include_directories(rokusho_playground PUBLIC ${PROJECT_SOURCE_DIR}/tools/playground)
  target_link_libraries(rokusho_playground PUBLIC rokusho_tool_units)
endfunction()

# playground.js for the page, its WebAssembly inside (SINGLE_FILE) so that the page opens as a
# file: createPlayground() gives the module, whose FS holds the ghosts the page opens and whose
# pg_* functions answer in JSON.
function(rokusho_playground_wasm)
  add_executable(rokusho_playground_wasm ${PROJECT_SOURCE_DIR}/tools/playground/playground_api.cpp)
  target_link_libraries(rokusho_playground_wasm PRIVATE rokusho_playground)
  set_target_properties(rokusho_playground_wasm PROPERTIES OUTPUT_NAME playground SUFFIX .js)
  set(exports pg_create pg_destroy pg_open pg_command pg_choose pg_reload pg_explain pg_read
    pg_write pg_new pg_language malloc free)
  list(TRANSFORM exports PREPEND _)
  list(JOIN exports "," exports)
  target_link_options(rokusho_playground_wasm PRIVATE
    ${ROKUSHO_WASM_EXCEPTIONS}
    "-sEXPORTED_FUNCTIONS=${exports}"
    "-sEXPORTED_RUNTIME_METHODS=cwrap,ccall,UTF8ToString,FS"
    -sMODULARIZE=1 -sEXPORT_NAME=createPlayground
    -sENVIRONMENT=web,node -sFORCE_FILESYSTEM=1 -sSINGLE_FILE=1
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
    -sNODEJS_CATCH_EXIT=0 -sNODEJS_CATCH_REJECTION=0)
endfunction()
