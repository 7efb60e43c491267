# The WebAssembly build (Emscripten): the same sources as the desktop player, with the platform
# layer's browser backends in place of SDL, libmpv, libcurl and libsecret. scripts/build-web.sh
# configures it with the third-party libraries it compiled (zlib, pugixml, libzip) under
# CUEPLAY_WEB_PREFIX, and collects the page, the player and the font into build-web/player/.

if(NOT CUEPLAY_WEB_PREFIX)
    message(FATAL_ERROR "CUEPLAY_WEB_PREFIX must name the folder of the web build's third-party libraries "
                        "(scripts/build-web.sh sets it)")
endif()

# Emscripten's C++ library is older than the desktop's: the compat folder supplies <coroutine>
# and the few functions it lacks. Routines that await routines need tail calls (symmetric
# transfer), and a routine that throws must be caught and logged, not end the program.
add_library(cueplay_options INTERFACE)
target_compile_options(cueplay_options INTERFACE -Wall -Wextra -Werror -Wno-deprecated-experimental-coroutine
    -fexceptions -mtail-call "SHELL:-include ${PROJECT_SOURCE_DIR}/platform/web/compat/LibraryGaps.h")
target_include_directories(cueplay_options SYSTEM INTERFACE "${PROJECT_SOURCE_DIR}/platform/web/compat"
    "${CUEPLAY_WEB_PREFIX}/include")
target_compile_definitions(cueplay_options INTERFACE CUEPLAY_VERSION="${PROJECT_VERSION}")
target_link_options(cueplay_options INTERFACE -fexceptions -mtail-call)

foreach(lib z pugixml zip)
    add_library(web_${lib} STATIC IMPORTED)
    set_target_properties(web_${lib} PROPERTIES IMPORTED_LOCATION "${CUEPLAY_WEB_PREFIX}/lib/lib${lib}.a")
endforeach()
target_link_libraries(web_zip INTERFACE web_z)

# A folder's sources for the browser: its portable units, without the desktop backends named in
# EXCLUDE, plus the browser backends in its browser/ subfolder.
function(cueplay_web_library name dir)
    cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${dir}/*.cpp" "${PROJECT_SOURCE_DIR}/${dir}/browser/*.cpp")
    foreach(excluded ${ARG_EXCLUDE})
        list(REMOVE_ITEM sources "${PROJECT_SOURCE_DIR}/${dir}/${excluded}")
    endforeach()
    if(sources)
        add_library(${name} STATIC ${sources})
        # Batched like the desktop build's folders, for the same reason: the shared headers.
        if(CUEPLAY_UNITY_BUILD)
            set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${CUEPLAY_UNITY_BATCH})
        endif()
        target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
        target_link_libraries(${name} PUBLIC cueplay_options ${ARG_DEPS})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}")
        target_link_libraries(${name} INTERFACE cueplay_options ${ARG_DEPS})
    endif()
endfunction()

cueplay_web_library(cueplay_platform_engine platform/engine EXCLUDE DesktopBrowserLauncher.cpp)
cueplay_web_library(cueplay_platform_codec platform/codec DEPS web_z)
cueplay_web_library(cueplay_platform_xml platform/xml DEPS cueplay_platform_engine web_pugixml)
cueplay_web_library(cueplay_platform_storage platform/storage DEPS cueplay_platform_engine
    EXCLUDE SecretServiceStore.cpp)
cueplay_web_library(cueplay_platform_net platform/net DEPS cueplay_platform_engine cueplay_platform_storage
    cueplay_platform_codec EXCLUDE HttpClient.cpp)
cueplay_web_library(cueplay_platform_render platform/render DEPS cueplay_platform_engine cueplay_platform_codec
    EXCLUDE SdlRenderer.cpp FontLibrary.cpp)
cueplay_web_library(cueplay_platform_bundle platform/bundle DEPS cueplay_platform_engine cueplay_platform_render
    cueplay_platform_storage web_zip EXCLUDE ImageDecoder.cpp PendingImage.cpp)
cueplay_web_library(cueplay_platform_ui platform/ui DEPS cueplay_platform_engine cueplay_platform_render)
cueplay_web_library(cueplay_platform_media platform/media DEPS cueplay_platform_engine cueplay_platform_codec
    cueplay_platform_render cueplay_platform_ui
    EXCLUDE MpvCore.cpp MpvMediaPlayer.cpp MpvVideoPlayer.cpp MediaBackend.cpp FakeMediaPlayer.cpp)
cueplay_web_library(cueplay_platform_web platform/web DEPS cueplay_platform_engine)
add_library(cueplay_platform INTERFACE)
target_link_libraries(cueplay_platform INTERFACE cueplay_platform_engine cueplay_platform_codec
    cueplay_platform_xml cueplay_platform_storage cueplay_platform_net cueplay_platform_render
    cueplay_platform_bundle cueplay_platform_ui cueplay_platform_media cueplay_platform_web)

# Everything above the platform, exactly as the desktop builds it.
macro(cueplay_layer)
    cueplay_web_library(${ARGN})
endmacro()
include(${PROJECT_SOURCE_DIR}/cmake/Layers.cmake)

# The player: the browser's entry point and the scripted learner a test feeds through the page.
add_executable(cueplay app/web/WebMain.cpp app/ScriptedLearner.cpp app/ScriptedKeys.cpp app/ScreenObjects.cpp)
target_link_libraries(cueplay PRIVATE cueplay_scenes)
# The page starts the player itself once its font is in (MODULARIZE: a factory, no globals);
# memory grows as bundles and pictures come in; exceptions stay on so routines log what throws.
target_link_options(cueplay PRIVATE -sMODULARIZE=1 -sEXPORT_NAME=createCueplay -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=64MB -sENVIRONMENT=web -sFILESYSTEM=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString,stringToUTF8,lengthBytesUTF8 -sEXPORTED_FUNCTIONS=_main,_malloc,_free
    -sEXIT_RUNTIME=0 -sDISABLE_EXCEPTION_CATCHING=0 $<$<CONFIG:Release>:-O3>)

# Emscripten's linker runs its JavaScript optimiser on Node.js, which finds Debian's acorn only
# through NODE_PATH.
set_property(TARGET cueplay PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")

# The player as it ships: the page, its script, the player and the desktop's font.
set(CUEPLAY_WEB_FONT_DIR "/usr/share/fonts/truetype/dejavu" CACHE PATH "Where the page's font files come from")
set(player_dir "${PROJECT_BINARY_DIR}/../player")
add_custom_command(TARGET cueplay POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory "${player_dir}"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "$<TARGET_FILE_DIR:cueplay>/cueplay.js"
        "$<TARGET_FILE_DIR:cueplay>/cueplay.wasm" "${player_dir}/"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${PROJECT_SOURCE_DIR}/web/index.html"
        "${PROJECT_SOURCE_DIR}/web/cueplay-page.js" "${player_dir}/"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${CUEPLAY_WEB_FONT_DIR}/DejaVuSans.ttf"
        "${CUEPLAY_WEB_FONT_DIR}/DejaVuSans-Bold.ttf" "${player_dir}/"
    VERBATIM)
