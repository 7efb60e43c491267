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

# cueplay_colormap_clip(NAME base REGIONS "x y w h 0xRRGGBB"...): a colour map of the lesson's
# 854 x 480 band (black, each region a flat box of its colour) as BASE.png, and a 2-second clip whose
# every frame is that same map as BASE.mp4. The clip is lossless RGB, so a drawn pixel can be
# compared with the map's colour exactly: the tests that check that what a learner sees is what the
# activity judges play it.
function(cueplay_colormap_clip)
    cmake_parse_arguments(ARG "" "NAME" "REGIONS" ${ARGN})
    set(boxes "")
    foreach(region ${ARG_REGIONS})
        string(REGEX MATCH "^([0-9]+) ([0-9]+) ([0-9]+) ([0-9]+) (0x[0-9A-Fa-f]+)$" m "${region}")
        if(m STREQUAL "")
            message(FATAL_ERROR "colour-map clip ${ARG_NAME}: cannot read region '${region}'")
        endif()
        list(APPEND boxes "drawbox=x=${CMAKE_MATCH_1}:y=${CMAKE_MATCH_2}:w=${CMAKE_MATCH_3}:h=${CMAKE_MATCH_4}:color=${CMAKE_MATCH_5}:t=fill")
    endforeach()
    list(JOIN boxes "," chain)
    set(png "${CUEPLAY_MEDIA_DIR}/${ARG_NAME}.png")
    set(clip "${CUEPLAY_MEDIA_DIR}/${ARG_NAME}.mp4")
    add_custom_command(
        OUTPUT "${png}" "${clip}"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${CUEPLAY_MEDIA_DIR}"
        COMMAND "${CUEPLAY_FFMPEG}" -hide_banner -loglevel error -y
            -f lavfi -i "color=c=black:s=854x480,format=rgb24,${chain}" -frames:v 1 -pix_fmt rgb24 "${png}"
        COMMAND "${CUEPLAY_FFMPEG}" -hide_banner -loglevel error -y
            -f lavfi -i "color=c=black:s=854x480:r=30:d=2,format=rgb24,${chain}"
            -c:v libx264rgb -qp 0 -preset veryfast -g 30 -keyint_min 30 -sc_threshold 0 -pix_fmt rgb24
            -movflags +faststart "${clip}"
        COMMENT "Generating colour-map clip ${ARG_NAME}"
        VERBATIM)
    set_property(GLOBAL APPEND PROPERTY CUEPLAY_MEDIA_FILES "${png}" "${clip}")
endfunction()

# Regions inside the content area, one across its right edge and one wholly right of it (under the
# side panel whenever that shows), so every layout has parts it shows and parts it hides.
cueplay_colormap_clip(NAME colormap_regions REGIONS
    "40 60 200 150 0xE04040" "300 250 250 180 0x4080E0" "560 40 280 200 0x40C060" "640 300 200 170 0xF0A020"
    "12 400 140 70 0x8040C0")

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
