# The browser build (emscripten). scripts/web.sh builds Bullet and SQLite from Debian's sources
# into BULKRUN_WEB_DEPS and links the header-only libraries there; this file gives them the
# targets the desktop build finds on the system, so the rest of the tree builds the same way.
set(BULKRUN_WEB_DEPS "${CMAKE_BINARY_DIR}/deps" CACHE PATH "Libraries and headers built for the web")
set(BULKRUN_WEB_ROOT "${CMAKE_BINARY_DIR}/root" CACHE PATH "Files the page loads into its file system")

foreach(lib nlohmann_json::nlohmann_json glm::glm fmt::fmt CLI11::CLI11 SQLite::SQLite3 SDL2::SDL2
            PkgConfig::GLES PkgConfig::EGL PkgConfig::OPENAL PkgConfig::BULLET)
  add_library(${lib} INTERFACE IMPORTED)
endforeach()
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${BULKRUN_WEB_DEPS}/include")
# fmt as headers: Debian ships it compiled for the host only.
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY)
target_include_directories(SQLite::SQLite3 SYSTEM INTERFACE "${BULKRUN_WEB_DEPS}/include/sqlite")
target_link_libraries(SQLite::SQLite3 INTERFACE "${BULKRUN_WEB_DEPS}/lib/libsqlite3.a")
target_include_directories(PkgConfig::BULLET SYSTEM INTERFACE "${BULKRUN_WEB_DEPS}/include/bullet")
target_link_libraries(PkgConfig::BULLET INTERFACE "${BULKRUN_WEB_DEPS}/lib/libbullet.a")
target_link_options(PkgConfig::OPENAL INTERFACE -lopenal)
target_link_options(PkgConfig::GLES INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)

# This compiler's own warnings on code the desktop compiler accepts: fields kept for later use,
# and the experimental coroutine header its library still has instead of <coroutine>.
set(BULKRUN_WEB_WARNINGS -Wno-unused-private-field -Wno-deprecated-experimental-coroutine)
# The game catches the JSON reader's exceptions; emscripten drops catching unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

function(bulkrun_web_executable)
  add_executable(bulkrun app/web/main.cpp)
  target_link_libraries(bulkrun PRIVATE bulkrun_app)
  set_target_properties(bulkrun PROPERTIES OUTPUT_NAME "bulkrun" SUFFIX ".js")
  target_link_options(bulkrun PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sEXIT_RUNTIME=0
    -sENVIRONMENT=web -lidbfs.js -sFORCE_FILESYSTEM=1
    "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','addRunDependency','removeRunDependency']"
    "--preload-file" "${BULKRUN_WEB_ROOT}@/"
    "--pre-js" "${CMAKE_SOURCE_DIR}/web/pre.js")
  set_property(TARGET bulkrun APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/pre.js")
endfunction()
