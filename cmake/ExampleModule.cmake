# The example modules of examples/<module>/: each module's lesson documents are copied next to
# images and colour maps that ffmpeg draws, its folder is packed with `cueplay pack`, and one
# content-host folder holding every module is laid out the way the player reads one:
#
#   build/examples/content-host/assetbundles/bundles_data.xml
#   build/examples/content-host/assetbundles/<platform folder><bundle>
#   build/examples/content-host/videos/<bundle>/<video>_new.mp4
#
# A module's pictures, maps and videos are all drawn from one description of its scene's parts
# (examples/<module>/media.cmake), so a region of a colour map always lies where the video draws
# that part. Nothing generated is committed. The catalogue lists the modules of
# examples/modules.txt, in its order.

set(EXAMPLE_CONTENT_HOST "${PROJECT_BINARY_DIR}/examples/content-host")
set(EXAMPLE_BUNDLE_VERSION 1 CACHE STRING "BundleVersion written into the example content host's catalogue")
# Desktop players on Windows and macOS read "assetbundles/windows/", the browser build
# "assetbundles/webgl/"; a player on any other desktop (this Linux build among them) reads the
# bundle straight from "assetbundles/". All are laid out.
set(EXAMPLE_PLATFORM_FOLDERS "windows/" "webgl/" "")
list(GET EXAMPLE_PLATFORM_FOLDERS 0 EXAMPLE_PLATFORM_FOLDER)
set(EXAMPLE_CATALOGUE "${EXAMPLE_CONTENT_HOST}/assetbundles/bundles_data.xml")

get_filename_component(example_font_dir "${CUEPLAY_MEDIA_FONT}" DIRECTORY)
set(EXAMPLE_FONT "${CUEPLAY_MEDIA_FONT}")
find_program(CUEPLAY_FFPROBE ffprobe REQUIRED)
set(EXAMPLE_FONT_BOLD "${example_font_dir}/DejaVuSans-Bold.ttf")
if(NOT EXISTS "${EXAMPLE_FONT_BOLD}")
    set(EXAMPLE_FONT_BOLD "${EXAMPLE_FONT}")
endif()

set_property(GLOBAL PROPERTY EXAMPLE_TEXT_COUNT 0)
set_property(GLOBAL PROPERTY EXAMPLE_HOST_BUNDLES "")
set_property(GLOBAL PROPERTY EXAMPLE_ALL_OUTPUTS "")

# A text drawn by ffmpeg goes through a file, so captions need no filter-graph escaping.
function(_example_text_file out text)
    get_property(n GLOBAL PROPERTY EXAMPLE_TEXT_COUNT)
    math(EXPR n "${n} + 1")
    set_property(GLOBAL PROPERTY EXAMPLE_TEXT_COUNT ${n})
    set(path "${EXAMPLE_TEXT_DIR}/text_${n}.txt")
    file(GENERATE OUTPUT "${path}" CONTENT "${text}")
    set(${out} "${path}" PARENT_SCOPE)
endfunction()

# drawtext of TEXT with further drawtext options OPTIONS.
function(_example_drawtext out text font options)
    _example_text_file(path "${text}")
    set(${out} "drawtext=fontfile='${font}':textfile='${path}':expansion=none:${options}" PARENT_SCOPE)
endfunction()

# example_part(NAME RECT x y w h FILL colour MAP colour LABEL text [LABELAT x y]): one labelled part of
# the scene, drawn as a box in the videos and painted in its MAP colour in every colour map that names
# it. The label goes inside the box when it fits, else below it, or at LABELAT.
function(example_part name)
    cmake_parse_arguments(ARG "" "FILL;MAP;LABEL" "RECT;LABELAT" ${ARGN})
    set_property(GLOBAL PROPERTY EXAMPLE_PART_${name}_LABELAT ${ARG_LABELAT})
    set_property(GLOBAL PROPERTY EXAMPLE_PART_${name}_RECT ${ARG_RECT})
    set_property(GLOBAL PROPERTY EXAMPLE_PART_${name}_FILL ${ARG_FILL})
    set_property(GLOBAL PROPERTY EXAMPLE_PART_${name}_MAP ${ARG_MAP})
    set_property(GLOBAL PROPERTY EXAMPLE_PART_${name}_LABEL "${ARG_LABEL}")
endfunction()

function(_example_part_get name)
    get_property(rect GLOBAL PROPERTY EXAMPLE_PART_${name}_RECT)
    if(NOT rect)
        message(FATAL_ERROR "example module: no part named '${name}'")
    endif()
    list(GET rect 0 x)
    list(GET rect 1 y)
    list(GET rect 2 w)
    list(GET rect 3 h)
    get_property(fill GLOBAL PROPERTY EXAMPLE_PART_${name}_FILL)
    get_property(map GLOBAL PROPERTY EXAMPLE_PART_${name}_MAP)
    get_property(label GLOBAL PROPERTY EXAMPLE_PART_${name}_LABEL)
    foreach(v x y w h fill map label)
        set(part_${v} "${${v}}" PARENT_SCOPE)
    endforeach()
endfunction()

# The label of a part: inside its top-left corner when it fits, else just below it.
function(_example_part_label out name color)
    _example_part_get(${name})
    set(${out} "" PARENT_SCOPE)
    if(part_label STREQUAL "")
        return()
    endif()
    get_property(label_at GLOBAL PROPERTY EXAMPLE_PART_${name}_LABELAT)
    if(label_at)
        list(GET label_at 0 lx)
        list(GET label_at 1 ly)
    elseif(part_w GREATER_EQUAL 90 AND part_h GREATER_EQUAL 40)
        math(EXPR lx "${part_x} + 6")
        math(EXPR ly "${part_y} + 6")
    else()
        set(lx ${part_x})
        math(EXPR ly "${part_y} + ${part_h} + 4")
    endif()
    _example_drawtext(f "${part_label}" "${EXAMPLE_FONT}"
        "fontsize=15:fontcolor=${color}:box=1:boxcolor=black@0.45:boxborderw=3:x=${lx}:y=${ly}")
    set(${out} "${f}" PARENT_SCOPE)
endfunction()

# Runs ffmpeg on a generated filter script: one lavfi video input (and optionally audio) to OUTPUT.
function(_example_ffmpeg output script_text)
    cmake_parse_arguments(ARG "" "SOURCE;AUDIO;COMMENT" "ENCODE" ${ARGN})
    get_filename_component(name "${output}" NAME)
    set(script "${EXAMPLE_SCRIPT_DIR}/${name}.filter")
    file(GENERATE OUTPUT "${script}" CONTENT "${script_text}")
    set(inputs -f lavfi -i "${ARG_SOURCE}")
    set(maps -map "[v]")
    if(ARG_AUDIO)
        list(APPEND inputs -f lavfi -i "${ARG_AUDIO}")
        list(APPEND maps -map 1:a)
    endif()
    get_filename_component(dir "${output}" DIRECTORY)
    add_custom_command(OUTPUT "${output}"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${dir}"
        COMMAND "${CUEPLAY_FFMPEG}" -hide_banner -loglevel error -y ${inputs}
            -filter_complex_script "${script}" ${maps} ${ARG_ENCODE} "${output}"
        DEPENDS "${script}" "${PROJECT_SOURCE_DIR}/cmake/ExampleModule.cmake" "${EXAMPLE_SOURCE}/media.cmake"
        COMMENT "${ARG_COMMENT}"
        VERBATIM)
    set_property(GLOBAL APPEND PROPERTY EXAMPLE_OUTPUTS_${EXAMPLE_BUNDLE_NAME} "${output}")
endfunction()

# One picture of the bundle, NAME, drawn by the filter chain CHAIN over SOURCE, written as PIX.
function(_example_still name chain source pix)
    _example_ffmpeg("${EXAMPLE_BUNDLE_SOURCE}/${name}" "[0:v]${chain}[v]\n" SOURCE "${source}"
        ENCODE -frames:v 1 -pix_fmt ${pix} COMMENT "Drawing example picture ${name}")
endfunction()

# Appends to the filter list F (in the caller) one centred bold line of text per entry of LINES, the
# first at Y, each STEP below the one before.
function(_example_lines lines y step)
    foreach(line ${lines})
        _example_drawtext(d "${line}" "${EXAMPLE_FONT_BOLD}" "fontsize=${EXAMPLE_LINE_SIZE}:fontcolor=white:x=(w-tw)/2:y=${y}")
        list(APPEND f "${d}")
        math(EXPR y "${y} + ${step}")
    endforeach()
    set(f "${f}" PARENT_SCOPE)
endfunction()

# A description entry that does not parse stops the configuration (a ';' in a text splits it).
function(_example_check_match matched clip what)
    if(matched STREQUAL "")
        message(FATAL_ERROR "example clip ${clip}: cannot read ${what}")
    endif()
endfunction()

# example_clip(NAME n SECONDS s [SIZE WxH] [TITLE t] [HEADING h] [PARTS p...] [CAPTIONS "t0 t1 text"...]
#              [CUES "T" | "T loop L"...] [MOVES "t0 t1 x0 y0 x1 y1 label"...] [STATES "t0 t1 x y text"...])
# A video of the scene's parts with a title card, captions, a running timestamp, a timeline with the
# cue points ticked, and a banner at every cue point telling the viewer the video stops (or loops)
# there (across the top, where the parts leave room); a short chime sounds at each cue point.
function(example_clip)
    cmake_parse_arguments(ARG "" "NAME;SECONDS;SIZE;TITLE;HEADING" "PARTS;CAPTIONS;CUES;MOVES;STATES" ${ARGN})
    if(NOT ARG_SIZE)
        set(ARG_SIZE 854x480)
    endif()
    string(REPLACE "x" ";" dims ${ARG_SIZE})
    list(GET dims 0 W)
    list(GET dims 1 H)
    set(caption_size 20)
    if(H LESS 400)
        set(caption_size 14)
    endif()
    # Texts are centred on the width the learner sees: the whole video, or the content area's share
    # of it when the module's steps show it cropped (EXAMPLE_TEXT_WIDTH, in pixels of the video).
    set(tw_centre "(w-tw)/2")
    set(heading_x "w-tw-10")
    set(heading_y 10)
    if(DEFINED EXAMPLE_TEXT_WIDTH)
        set(tw_centre "(${EXAMPLE_TEXT_WIDTH}-tw)/2")
        set(heading_x "${EXAMPLE_TEXT_WIDTH}-tw-10")
        set(heading_y 50)
    endif()
    set(f "")
    foreach(part ${ARG_PARTS})
        _example_part_get(${part})
        list(APPEND f "drawbox=x=${part_x}:y=${part_y}:w=${part_w}:h=${part_h}:color=${part_fill}:t=fill")
        list(APPEND f "drawbox=x=${part_x}:y=${part_y}:w=${part_w}:h=${part_h}:color=white@0.8:t=2")
        _example_part_label(label ${part} white)
        if(label)
            list(APPEND f "${label}")
        endif()
    endforeach()
    foreach(state ${ARG_STATES})
        string(REGEX MATCH "^([0-9.]+) ([0-9.]+) ([0-9]+) ([0-9]+) (.*)$" m "${state}")
        _example_check_match("${m}" "${ARG_NAME}" "STATES '${state}'")
        _example_drawtext(d "${CMAKE_MATCH_5}" "${EXAMPLE_FONT_BOLD}"
            "fontsize=18:fontcolor=white:box=1:boxcolor=0x2060A0@0.9:boxborderw=5:x=${CMAKE_MATCH_3}:y=${CMAKE_MATCH_4}:enable='between(t,${CMAKE_MATCH_1},${CMAKE_MATCH_2})'")
        list(APPEND f "${d}")
    endforeach()
    foreach(move ${ARG_MOVES})
        string(REGEX MATCH "^([0-9.]+) ([0-9.]+) ([0-9]+) ([0-9]+) ([0-9]+) ([0-9]+) (.*)$" m "${move}")
        _example_check_match("${m}" "${ARG_NAME}" "MOVES '${move}'")
        set(t0 ${CMAKE_MATCH_1})
        set(t1 ${CMAKE_MATCH_2})
        set(px "${CMAKE_MATCH_3}+(${CMAKE_MATCH_5}-${CMAKE_MATCH_3})*clip((t-${t0})/(${t1}-${t0}),0,1)")
        set(py "${CMAKE_MATCH_4}+(${CMAKE_MATCH_6}-${CMAKE_MATCH_4})*clip((t-${t0})/(${t1}-${t0}),0,1)")
        _example_drawtext(d "${CMAKE_MATCH_7}" "${EXAMPLE_FONT_BOLD}"
            "fontsize=16:fontcolor=black:box=1:boxcolor=0xF4D03F:boxborderw=6:x='${px}':y='${py}':enable='gte(t,${t0})'")
        list(APPEND f "${d}")
    endforeach()
    if(ARG_HEADING)
        _example_drawtext(d "${ARG_HEADING}" "${EXAMPLE_FONT_BOLD}"
            "fontsize=16:fontcolor=white:box=1:boxcolor=black@0.5:boxborderw=4:x=${heading_x}:y=${heading_y}")
        list(APPEND f "${d}")
    endif()

    # Captions: the narration line across the bottom.
    math(EXPR bar_y "${H} - 62")
    if(ARG_CAPTIONS)
        list(APPEND f "drawbox=x=0:y=${bar_y}:w=${W}:h=38:color=black@0.6:t=fill")
    endif()
    foreach(caption ${ARG_CAPTIONS})
        string(REGEX MATCH "^([0-9.]+) ([0-9.]+) (.*)$" m "${caption}")
        _example_check_match("${m}" "${ARG_NAME}" "CAPTIONS '${caption}'")
        math(EXPR cy "${bar_y} + 8")
        _example_drawtext(d "${CMAKE_MATCH_3}" "${EXAMPLE_FONT}"
            "fontsize=${caption_size}:fontcolor=white:x=${tw_centre}:y=${cy}:enable='between(t,${CMAKE_MATCH_1},${CMAKE_MATCH_2})'")
        list(APPEND f "${d}")
    endforeach()

    # Timeline with the cue points ticked, a playhead, and the banners.
    math(EXPR line_y "${H} - 14")
    list(APPEND f "drawbox=x=0:y=${line_y}:w=${W}:h=6:color=gray@0.8:t=fill")
    set(beeps "")
    set(n 0)
    foreach(cue ${ARG_CUES})
        math(EXPR n "${n} + 1")
        string(REGEX MATCH "^([0-9.]+)( loop ([0-9.]+))?$" m "${cue}")
        _example_check_match("${m}" "${ARG_NAME}" "CUES '${cue}'")
        set(T ${CMAKE_MATCH_1})
        set(L "${CMAKE_MATCH_3}")
        if(L STREQUAL "")
            set(color 0xD03030)
            set(text "CUE ${n} · the video stops here (${T} s)")
            set(window "${T}-0.6,${T}+0.8")
        else()
            set(color 0xD08000)
            set(text "CUE ${n} · loops ${L}–${T} s until answered")
            set(window "${L},${T}+0.1")
        endif()
        list(APPEND f "drawbox=x='${T}/${ARG_SECONDS}*${W}-3':y=${line_y}-6:w=6:h=18:color=${color}:t=fill")
        _example_drawtext(d "${text}" "${EXAMPLE_FONT_BOLD}"
            "fontsize=${caption_size}:fontcolor=white:box=1:boxcolor=${color}@0.92:boxborderw=8:x=${tw_centre}:y=8:enable='between(t,${window})'")
        list(APPEND f "${d}")
        string(APPEND beeps "+between(t,${T},${T}+0.12)")
    endforeach()
    list(APPEND f "drawtext=fontfile='${EXAMPLE_FONT}':text='▲':fontsize=16:fontcolor=white:x='t/${ARG_SECONDS}*${W}-tw/2':y=${line_y}-12")

    if(ARG_TITLE)
        list(APPEND f "drawbox=x=0:y=0:w=${W}:h=${H}:color=0x1C2330:t=fill:enable='lt(t,0.9)'")
        _example_drawtext(d "${EXAMPLE_TITLE}" "${EXAMPLE_FONT}"
            "fontsize=20:fontcolor=0x9FB3C8:x=${tw_centre}:y=h/2-60:enable='lt(t,0.9)'")
        list(APPEND f "${d}")
        _example_drawtext(d "${ARG_TITLE}" "${EXAMPLE_FONT_BOLD}"
            "fontsize=34:fontcolor=white:x=${tw_centre}:y=h/2-20:enable='lt(t,0.9)'")
        list(APPEND f "${d}")
    endif()
    math(EXPR stamp_size "${H} / 30")
    math(EXPR stamp_y "${H} - 84")
    list(APPEND f "drawtext=fontfile='${EXAMPLE_FONT}':text='${ARG_NAME}  %{pts\\:hms}  frame %{frame_num}':fontsize=${stamp_size}:fontcolor=white:box=1:boxcolor=black@0.6:boxborderw=3:x=6:y=${stamp_y}")

    list(JOIN f ",\n" chain)
    if(beeps)
        set(audio "aevalsrc='0.25*sin(2*PI*880*t)*(0${beeps})':s=48000:d=${ARG_SECONDS}")
    else()
        set(audio "anullsrc=r=48000:cl=mono:d=${ARG_SECONDS}")
    endif()
    _example_ffmpeg("${EXAMPLE_VIDEO_DIR}/${ARG_NAME}_new.mp4" "[0:v]${chain}[v]\n"
        SOURCE "color=c=0x2B3440:s=${ARG_SIZE}:r=30:d=${ARG_SECONDS}"
        AUDIO "${audio}"
        ENCODE -c:v libx264 -preset veryfast -crf 30 -g 30 -keyint_min 30 -sc_threshold 0 -pix_fmt yuv420p
            -c:a aac -b:a 48k -movflags +faststart -shortest
        COMMENT "Generating example video ${ARG_NAME}_new.mp4")
endfunction()

# example_image(NAME file KIND map|callouts|highlight|hover|select|stays|places PARTS p...): an
# 854 × 480 picture of the lesson's band. A map paints each part flat in its MAP colour on black;
# the others draw on a transparent picture: callouts outline the parts, a highlight fills the
# answer part in translucent green, a hover picture lights the part up in translucent white with a
# white rim (the part under the pointer), select fills it in blue (a chosen region), stays in red
# with a note (a part that is not the answer), and places outlines where parts go, with their labels.
function(example_image)
    cmake_parse_arguments(ARG "" "NAME;KIND" "PARTS" ${ARGN})
    set(f "")
    if(ARG_KIND STREQUAL "map")
        set(source "color=c=black:s=854x480,format=rgb24")
        set(pix rgb24)
    else()
        # drawing with replace=1 needs a planar format with alpha (it crashes on packed rgba)
        set(source "color=c=black@0.0:s=854x480,format=yuva444p")
        set(pix rgba)
    endif()
    foreach(part ${ARG_PARTS})
        _example_part_get(${part})
        set(box "x=${part_x}:y=${part_y}:w=${part_w}:h=${part_h}")
        if(ARG_KIND STREQUAL "map")
            list(APPEND f "drawbox=${box}:color=${part_map}:t=fill")
        elseif(ARG_KIND STREQUAL "callouts")
            list(APPEND f "drawbox=${box}:color=0xF4D03F:t=3:replace=1")
        elseif(ARG_KIND STREQUAL "select")
            list(APPEND f "drawbox=${box}:color=0x3080F0@0.45:t=fill:replace=1" "drawbox=${box}:color=0x3080F0:t=4:replace=1")
        elseif(ARG_KIND STREQUAL "stays")
            list(APPEND f "drawbox=${box}:color=0xE04040@0.3:t=fill:replace=1" "drawbox=${box}:color=0xE04040:t=4:replace=1")
            _example_drawtext(d "stays on" "${EXAMPLE_FONT_BOLD}"
                "fontsize=14:fontcolor=white:box=1:boxcolor=0xB03030:boxborderw=3:x=${part_x}+4:y=${part_y}+4")
            list(APPEND f "${d}")
        elseif(ARG_KIND STREQUAL "hover")
            list(APPEND f "drawbox=${box}:color=0xFFFFFF@0.3:t=fill:replace=1" "drawbox=${box}:color=0xFFFFFF:t=4:replace=1")
        elseif(ARG_KIND STREQUAL "places")
            list(APPEND f "drawbox=${box}:color=white@0.18:t=fill:replace=1" "drawbox=${box}:color=white@0.9:t=2:replace=1")
            _example_part_label(label ${part} white)
            if(label)
                list(APPEND f "${label}")
            endif()
        else()
            # replace: a box drawn on a transparent picture must set alpha, not blend into it
            list(APPEND f "drawbox=${box}:color=0x30E070@0.4:t=fill:replace=1" "drawbox=${box}:color=0x30E070:t=5:replace=1")
        endif()
    endforeach()
    if(NOT f)
        set(f "null")
    endif()
    list(JOIN f ",\n" chain)
    _example_still("${ARG_NAME}" "${chain}" "${source}" ${pix})
endfunction()

# example_tile(NAME file SIZE WxH FILL colour LINES text...): a small opaque picture of a part to
# drag, framed, with its name.
function(example_tile)
    cmake_parse_arguments(ARG "" "NAME;SIZE;FILL" "LINES" ${ARGN})
    string(REPLACE "x" ";" dims ${ARG_SIZE})
    list(GET dims 1 H)
    list(LENGTH ARG_LINES n)
    set(f "drawbox=x=0:y=0:w=iw:h=ih:color=white:t=2")
    math(EXPR y "(${H} - ${n} * 17) / 2")
    set(EXAMPLE_LINE_SIZE 14)
    _example_lines("${ARG_LINES}" ${y} 17)
    list(JOIN f ",\n" chain)
    _example_still("${ARG_NAME}" "${chain}" "color=c=${ARG_FILL}:s=${ARG_SIZE},format=rgb24" rgb24)
endfunction()

# example_meter(NAME prefix COUNT n RECT x y w h BAND lo hi [VERTICAL] LABEL text): n pictures
# PREFIX_0.png … of the band, transparent but for a meter at RECT: picture k shows it filled to
# k / (n - 1), along its width (or up its height when VERTICAL), with the levels lo to hi marked as
# the green band the answer lies in.
function(example_meter)
    cmake_parse_arguments(ARG "VERTICAL" "NAME;COUNT;LABEL" "RECT;BAND" ${ARGN})
    list(GET ARG_RECT 0 x)
    list(GET ARG_RECT 1 y)
    list(GET ARG_RECT 2 w)
    list(GET ARG_RECT 3 h)
    list(GET ARG_BAND 0 lo)
    list(GET ARG_BAND 1 hi)
    math(EXPR last "${ARG_COUNT} - 1")
    if(ARG_VERTICAL)
        set(length ${h})
    else()
        set(length ${w})
    endif()
    # The band spans half a level either side of its end levels.
    math(EXPR band_from "(${lo} * 2 - 1) * ${length} / (2 * ${last})")
    math(EXPR band_to "(${hi} * 2 + 1) * ${length} / (2 * ${last})")
    if(band_from LESS 0)
        set(band_from 0)
    endif()
    if(band_to GREATER length)
        set(band_to ${length})
    endif()
    math(EXPR band_size "${band_to} - ${band_from}")
    if(ARG_VERTICAL)
        math(EXPR by "${y} + ${h} - ${band_to}")
        set(band "x=${x}:y=${by}:w=${w}:h=${band_size}")
    else()
        math(EXPR bx "${x} + ${band_from}")
        set(band "x=${bx}:y=${y}:w=${band_size}:h=${h}")
    endif()
    math(EXPR label_y "${y} - 24")
    _example_drawtext(label "${ARG_LABEL}" "${EXAMPLE_FONT_BOLD}"
        "fontsize=15:fontcolor=white:box=1:boxcolor=black@0.6:boxborderw=4:x=${x}:y=${label_y}")
    foreach(k RANGE ${last})
        math(EXPR level "${k} * ${length} / ${last}")
        set(f "drawbox=x=${x}:y=${y}:w=${w}:h=${h}:color=0x1C2330@0.9:t=fill:replace=1"
              "drawbox=${band}:color=0x27AE60@0.55:t=fill:replace=1")
        if(level GREATER 0)
            if(ARG_VERTICAL)
                math(EXPR fy "${y} + ${h} - ${level}")
                list(APPEND f "drawbox=x=${x}+8:y=${fy}:w=${w}-16:h=${level}:color=0xF4D03F:t=fill:replace=1")
            else()
                list(APPEND f "drawbox=x=${x}:y=${y}+8:w=${level}:h=${h}-16:color=0xF4D03F:t=fill:replace=1")
            endif()
        endif()
        list(APPEND f "drawbox=x=${x}:y=${y}:w=${w}:h=${h}:color=white:t=2:replace=1" "${label}")
        list(JOIN f ",\n" chain)
        _example_still("${ARG_NAME}_${k}.png" "${chain}" "color=c=black@0.0:s=854x480,format=yuva444p" rgba)
    endforeach()
endfunction()

# example_picture(NAME file FILL colour LINES text...): a 180 × 140 answer picture of a part.
function(example_picture)
    cmake_parse_arguments(ARG "" "NAME;FILL;PATTERN" "LINES" ${ARGN})
    set(f "drawbox=x=55:y=12:w=70:h=70:color=${ARG_FILL}:t=fill" "drawbox=x=55:y=12:w=70:h=70:color=white:t=2")
    if(ARG_PATTERN)
        foreach(x 62 76 90 104)
            list(APPEND f "drawbox=x=${x}:y=14:w=${ARG_PATTERN}:h=66:color=black@0.5:t=fill")
        endforeach()
    endif()
    set(EXAMPLE_LINE_SIZE 15)
    _example_lines("${ARG_LINES}" 90 20)
    list(JOIN f ",\n" chain)
    _example_still("${ARG_NAME}" "${chain}" "color=c=0x34495E:s=180x140,format=rgb24" rgb24)
endfunction()

# example_note(NAME file AT x y LINES text...): an 854 × 480 picture of the band, transparent but for
# a note of a few lines at (x, y): a tip shown over the picture.
function(example_note)
    cmake_parse_arguments(ARG "" "NAME" "AT;LINES" ${ARGN})
    list(GET ARG_AT 0 x)
    list(GET ARG_AT 1 y)
    set(f "")
    foreach(line ${ARG_LINES})
        _example_drawtext(d "${line}" "${EXAMPLE_FONT_BOLD}"
            "fontsize=17:fontcolor=white:box=1:boxcolor=0x1F2A37@0.92:boxborderw=6:x=${x}:y=${y}")
        list(APPEND f "${d}")
        math(EXPR y "${y} + 30")
    endforeach()
    list(JOIN f ",\n" chain)
    _example_ffmpeg("${EXAMPLE_BUNDLE_SOURCE}/${ARG_NAME}" "[0:v]${chain}[v]\n"
        SOURCE "color=c=black@0.0:s=854x480,format=yuva444p" ENCODE -frames:v 1 -pix_fmt rgba
        COMMENT "Drawing example picture ${ARG_NAME}")
endfunction()

# example_module(BUNDLE name TITLE "display name" SOURCE dir TESTS prefix LESSON_DOCUMENTS n): the
# module in SOURCE (its lesson/ documents and media.cmake) drawn, packed and placed on the content
# host, with lint and content-host tests named after TESTS. The media description's functions read
# the module's EXAMPLE_* variables set here.
function(example_module)
    cmake_parse_arguments(ARG "" "BUNDLE;TITLE;SOURCE;TESTS;LESSON_DOCUMENTS" "" ${ARGN})
    set(EXAMPLE_SOURCE "${ARG_SOURCE}")
    set(EXAMPLE_BUNDLE_NAME "${ARG_BUNDLE}")
    set(EXAMPLE_TITLE "${ARG_TITLE}")
    set(EXAMPLE_DIR "${PROJECT_BINARY_DIR}/examples/${EXAMPLE_BUNDLE_NAME}")
    set(EXAMPLE_BUNDLE_SOURCE "${EXAMPLE_DIR}/bundle")
    # Filter scripts and caption texts are written when CMake runs; they live with CMake's own files
    # so that deleting build/examples only makes the build draw everything again.
    set(EXAMPLE_SCRIPT_DIR "${PROJECT_BINARY_DIR}/CMakeFiles/cueplay_example_${EXAMPLE_BUNDLE_NAME}.scripts")
    set(EXAMPLE_TEXT_DIR "${EXAMPLE_SCRIPT_DIR}/text")
    set(EXAMPLE_VIDEO_DIR "${EXAMPLE_CONTENT_HOST}/videos/${EXAMPLE_BUNDLE_NAME}")
    set_property(GLOBAL PROPERTY EXAMPLE_OUTPUTS_${EXAMPLE_BUNDLE_NAME} "")

    include("${EXAMPLE_SOURCE}/media.cmake")

    # The lesson and step documents go into the bundle as they are.
    set(bundle_files "")
    file(GLOB lesson_xml CONFIGURE_DEPENDS "${EXAMPLE_SOURCE}/lesson/*.xml")
    foreach(src ${lesson_xml})
        get_filename_component(name ${src} NAME)
        add_custom_command(OUTPUT "${EXAMPLE_BUNDLE_SOURCE}/${name}"
            COMMAND ${CMAKE_COMMAND} -E copy_if_different "${src}" "${EXAMPLE_BUNDLE_SOURCE}/${name}"
            DEPENDS "${src}" VERBATIM)
        set_property(GLOBAL APPEND PROPERTY EXAMPLE_OUTPUTS_${EXAMPLE_BUNDLE_NAME} "${EXAMPLE_BUNDLE_SOURCE}/${name}")
        list(APPEND bundle_files "${EXAMPLE_BUNDLE_SOURCE}/${name}")
    endforeach()
    get_property(outputs GLOBAL PROPERTY EXAMPLE_OUTPUTS_${EXAMPLE_BUNDLE_NAME})
    foreach(out ${outputs})
        if(out MATCHES "^${EXAMPLE_BUNDLE_SOURCE}/.*\\.png$")
            list(APPEND bundle_files "${out}")
        endif()
    endforeach()

    # Pack once, then place the bundle under every platform folder.
    set(packed "${EXAMPLE_DIR}/${EXAMPLE_BUNDLE_NAME}.bundle")
    set(host_bundles "")
    set(place_commands "")
    foreach(folder IN LISTS EXAMPLE_PLATFORM_FOLDERS)
        set(target "${EXAMPLE_CONTENT_HOST}/assetbundles/${folder}${EXAMPLE_BUNDLE_NAME}")
        list(APPEND host_bundles "${target}")
        list(APPEND place_commands COMMAND "${CMAKE_COMMAND}" -E make_directory
            "${EXAMPLE_CONTENT_HOST}/assetbundles/${folder}" COMMAND "${CMAKE_COMMAND}" -E copy "${packed}" "${target}")
    endforeach()
    list(REMOVE_DUPLICATES host_bundles)
    add_custom_command(OUTPUT "${packed}"
        COMMAND cueplay pack "${EXAMPLE_BUNDLE_SOURCE}" -o "${packed}" --name ${EXAMPLE_BUNDLE_NAME}
        DEPENDS cueplay ${bundle_files}
        COMMENT "Packing the example module ${EXAMPLE_BUNDLE_NAME}"
        VERBATIM)
    add_custom_command(OUTPUT ${host_bundles}
        ${place_commands}
        DEPENDS "${packed}"
        COMMENT "Placing ${EXAMPLE_BUNDLE_NAME} on the example content host"
        VERBATIM)
    set_property(GLOBAL APPEND PROPERTY EXAMPLE_HOST_BUNDLES ${host_bundles})
    get_property(outputs GLOBAL PROPERTY EXAMPLE_OUTPUTS_${EXAMPLE_BUNDLE_NAME})
    set_property(GLOBAL APPEND PROPERTY EXAMPLE_ALL_OUTPUTS ${outputs})

    if(CUEPLAY_BUILD_TESTS)
        set(host_bundle "${EXAMPLE_CONTENT_HOST}/assetbundles/${EXAMPLE_PLATFORM_FOLDER}${EXAMPLE_BUNDLE_NAME}")
        set(lint_expect "0 errors, 0 warnings in ${ARG_LESSON_DOCUMENTS} documents")
        add_test(NAME ${ARG_TESTS}_lint_folder COMMAND ${CMAKE_COMMAND} "-DCOMMAND=$<TARGET_FILE:cueplay>;lint;${EXAMPLE_BUNDLE_SOURCE}"
            -DEXPECT_EXIT=0 "-DEXPECT_OUTPUT=${lint_expect}" -P ${PROJECT_SOURCE_DIR}/cmake/ExpectRun.cmake)
        add_test(NAME ${ARG_TESTS}_lint_bundle COMMAND ${CMAKE_COMMAND} "-DCOMMAND=$<TARGET_FILE:cueplay>;lint;${host_bundle}"
            -DEXPECT_EXIT=0 "-DEXPECT_OUTPUT=${lint_expect}" -P ${PROJECT_SOURCE_DIR}/cmake/ExpectRun.cmake)
        # The lesson folder of a fresh checkout, whose pictures the build draws: lint says where they are.
        add_test(NAME ${ARG_TESTS}_lint_source COMMAND ${CMAKE_COMMAND} "-DCOMMAND=$<TARGET_FILE:cueplay>;lint;${EXAMPLE_SOURCE}/lesson"
            -DEXPECT_EXIT=0 "-DEXPECT_OUTPUT=lesson: note: [0-9]+ pictures the lesson names are not in this folder: the build draws them;0 errors, 0 warnings"
            -P ${PROJECT_SOURCE_DIR}/cmake/ExpectRun.cmake)
        # Every video on the content host, played by the player's media stack, with every cue inside it.
        add_test(NAME ${ARG_TESTS}_lint_videos COMMAND ${CMAKE_COMMAND}
            "-DCOMMAND=$<TARGET_FILE:cueplay>;lint;${host_bundle};--content-host;${EXAMPLE_CONTENT_HOST}"
            -DEXPECT_EXIT=0 "-DEXPECT_OUTPUT=0 errors, 0 warnings in ${ARG_LESSON_DOCUMENTS} documents read .untyped module.; [0-9]+ videos checked"
            -P ${PROJECT_SOURCE_DIR}/cmake/ExpectRun.cmake)
        add_test(NAME ${ARG_TESTS}_content_host_layout COMMAND ${CMAKE_COMMAND} "-DHOST=${EXAMPLE_CONTENT_HOST}"
            "-DLESSON=${EXAMPLE_SOURCE}/lesson" "-DBUNDLE=${EXAMPLE_BUNDLE_NAME}" "-DBUNDLE_SOURCE=${EXAMPLE_BUNDLE_SOURCE}"
            "-DPLATFORM_FOLDERS=${EXAMPLE_PLATFORM_FOLDERS}" "-DFFPROBE=${CUEPLAY_FFPROBE}" "-DFFMPEG=${CUEPLAY_FFMPEG}"
            "-DANSWERS=${EXAMPLE_SOURCE}/ANSWERS.txt"
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckContentHost.cmake)
    endif()
endfunction()

example_module(BUNDLE returnfilter TITLE "Hydraulic Return Filter Change" SOURCE "${PROJECT_SOURCE_DIR}/examples/return-filter"
    TESTS example LESSON_DOCUMENTS 13)
example_module(BUNDLE pumpseal TITLE "Pump Seal Replacement" SOURCE "${PROJECT_SOURCE_DIR}/examples/pump-seal"
    TESTS example_pumpseal LESSON_DOCUMENTS 12)

# One catalogue for every module on the host.
get_property(example_host_bundles GLOBAL PROPERTY EXAMPLE_HOST_BUNDLES)
add_custom_command(OUTPUT "${EXAMPLE_CATALOGUE}"
    COMMAND cueplay catalog "${EXAMPLE_CONTENT_HOST}/assetbundles/${EXAMPLE_PLATFORM_FOLDER}" -o "${EXAMPLE_CATALOGUE}"
        --version ${EXAMPLE_BUNDLE_VERSION} --modules "${PROJECT_SOURCE_DIR}/examples/modules.txt"
    DEPENDS cueplay ${example_host_bundles} "${PROJECT_SOURCE_DIR}/examples/modules.txt"
    COMMENT "Writing the example content host's catalogue"
    VERBATIM)
get_property(example_outputs GLOBAL PROPERTY EXAMPLE_ALL_OUTPUTS)
add_custom_target(cueplay_example_module ALL DEPENDS ${example_outputs} ${example_host_bundles} "${EXAMPLE_CATALOGUE}")
