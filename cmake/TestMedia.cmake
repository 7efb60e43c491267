# Video clips for the media tests, the benchmarks and the example module, made by ffmpeg into the
# build tree (never the repository). Every clip is H.264 + AAC with a keyframe every second and shows
# its own frame number and timestamp, so a screenshot or a failing test tells which frame is shown.

find_program(CUEPLAY_FFMPEG ffmpeg REQUIRED)
set(CUEPLAY_MEDIA_DIR "${PROJECT_BINARY_DIR}/media")
set(CUEPLAY_MEDIA_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf" CACHE FILEPATH
    "Font that the generated test clips draw their frame counter with")

# cueplay_test_clip(NAME file WIDTH w HEIGHT h SECONDS s): a clip at 30 frames a second.
function(cueplay_test_clip)
    cmake_parse_arguments(ARG "" "NAME;WIDTH;HEIGHT;SECONDS" "" ${ARGN})
    math(EXPR font_size "${ARG_HEIGHT} / 9")
    set(out "${CUEPLAY_MEDIA_DIR}/${ARG_NAME}")
    set(label "drawtext=fontfile=${CUEPLAY_MEDIA_FONT}:text='frame %{frame_num}  %{pts\\:hms}'")
    string(APPEND label ":fontsize=${font_size}:fontcolor=white:box=1:boxcolor=black@0.7:x=8:y=8")
    add_custom_command(
        OUTPUT "${out}"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${CUEPLAY_MEDIA_DIR}"
        COMMAND "${CUEPLAY_FFMPEG}" -hide_banner -loglevel error -y
            -f lavfi -i "testsrc2=size=${ARG_WIDTH}x${ARG_HEIGHT}:rate=30:duration=${ARG_SECONDS}"
            -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=${ARG_SECONDS}"
            -vf "${label}"
            -c:v libx264 -preset veryfast -g 30 -keyint_min 30 -sc_threshold 0 -pix_fmt yuv420p
            -c:a aac -b:a 64k -movflags +faststart -shortest "${out}"
        COMMENT "Generating test clip ${ARG_NAME}"
        VERBATIM)
    set_property(GLOBAL APPEND PROPERTY CUEPLAY_MEDIA_FILES "${out}")
endfunction()

cueplay_test_clip(NAME counter_2s.mp4 WIDTH 320 HEIGHT 180 SECONDS 2)
cueplay_test_clip(NAME counter_720p_10s.mp4 WIDTH 1280 HEIGHT 720 SECONDS 10)

get_property(media_files GLOBAL PROPERTY CUEPLAY_MEDIA_FILES)
add_custom_target(cueplay_test_media ALL DEPENDS ${media_files})
foreach(target test_platform_media test_video test_screens test_playback bench_media_player)
    if(TARGET ${target})
        add_dependencies(${target} cueplay_test_media)
    endif()
endforeach()
if(TARGET test_platform_media)
    # The streaming test serves a clip from a loopback HTTP server.
    target_link_libraries(test_platform_media PRIVATE PkgConfig::HTTPLIB)
endif()
if(TARGET bench_media_player)
    target_compile_definitions(bench_media_player PRIVATE CUEPLAY_MEDIA_DIR="${CUEPLAY_MEDIA_DIR}")
endif()
