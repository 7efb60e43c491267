# The skins of skins/<name>/: each holds its manifest (skin.txt, committed) and pictures.cmake, which
# describes every picture the manifest names as an ffmpeg filter chain; the build draws the
# pictures next to a copy of the manifest and packs the folder with `cueplay pack`:
#
#   build/skins/<name>/            the skin's folder as a deployer would keep it
#   build/data/skins/<name>.bundle the packed skin, in a data folder the build tree's player can use
#                                  (cueplay play --data build/data --skin <name>)
#
# Nothing generated is committed.

set(CUEPLAY_SKINS default ember)
set(CUEPLAY_SKIN_DATA "${PROJECT_BINARY_DIR}/data")
set(CUEPLAY_SKIN_BUNDLES "")

# skin_picture(FILE WxH CHAIN): one picture of the skin being drawn, FILE, of the given size:
# CHAIN is a filter chain over a transparent canvas of that size (rgba), in filter-script syntax.
function(skin_picture file size chain)
    set(script "${skin_build}/.draw/${file}.filter")
    file(GENERATE OUTPUT "${script}" CONTENT "color=c=black@0:s=${size},format=rgba,${chain}[v]\n")
    add_custom_command(OUTPUT "${skin_build}/${file}"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${skin_build}"
        COMMAND "${CUEPLAY_FFMPEG}" -nostdin -hide_banner -loglevel error -y -filter_complex_script "${script}"
            -map "[v]" -frames:v 1 -pix_fmt rgba "${skin_build}/${file}"
        DEPENDS "${script}" "${skin_source}/pictures.cmake" "${PROJECT_SOURCE_DIR}/cmake/Skins.cmake"
        COMMENT "Drawing skin picture ${skin_name}/${file}"
        VERBATIM)
    set_property(GLOBAL APPEND PROPERTY SKIN_OUTPUTS_${skin_name} "${skin_build}/${file}")
endfunction()

# A filled rounded rectangle covering the canvas, in R G B (0-255) with a vertical gradient to R2 G2
# B2, corner radius RADIUS: the alpha and colour expressions of a geq filter.
function(skin_rounded out radius r g b r2 g2 b2)
    set(inside "lte(hypot(max(max(${radius}-X,X-(W-1-${radius})),0),max(max(${radius}-Y,Y-(H-1-${radius})),0)),${radius})")
    set(${out} "geq=r='${r}+(${r2}-${r})*Y/H':g='${g}+(${g2}-${g})*Y/H':b='${b}+(${b2}-${b})*Y/H':a='255*${inside}'" PARENT_SCOPE)
endfunction()

# drawtext of TEXT (through a file, so captions need no escaping) with further OPTIONS.
function(skin_text out text options)
    string(MD5 key "${skin_name}${text}${options}")
    set(path "${skin_build}/.draw/text_${key}.txt")
    file(GENERATE OUTPUT "${path}" CONTENT "${text}")
    set(${out} "drawtext=fontfile='${SKIN_FONT_BOLD}':textfile='${path}':expansion=none:${options}" PARENT_SCOPE)
endfunction()

get_filename_component(skin_font_dir "${CUEPLAY_MEDIA_FONT}" DIRECTORY)
set(SKIN_FONT_BOLD "${skin_font_dir}/DejaVuSans-Bold.ttf")
if(NOT EXISTS "${SKIN_FONT_BOLD}")
    set(SKIN_FONT_BOLD "${CUEPLAY_MEDIA_FONT}")
endif()

foreach(skin_name IN LISTS CUEPLAY_SKINS)
    set(skin_source "${PROJECT_SOURCE_DIR}/skins/${skin_name}")
    set(skin_build "${PROJECT_BINARY_DIR}/skins/${skin_name}")
    include("${skin_source}/pictures.cmake")
    add_custom_command(OUTPUT "${skin_build}/skin.txt"
        COMMAND "${CMAKE_COMMAND}" -E copy "${skin_source}/skin.txt" "${skin_build}/skin.txt"
        DEPENDS "${skin_source}/skin.txt"
        VERBATIM)
    get_property(pictures GLOBAL PROPERTY SKIN_OUTPUTS_${skin_name})
    set(bundle "${CUEPLAY_SKIN_DATA}/skins/${skin_name}.bundle")
    add_custom_command(OUTPUT "${bundle}"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${CUEPLAY_SKIN_DATA}/skins"
        COMMAND cueplay pack "${skin_build}" -o "${bundle}" --name "${skin_name}"
        DEPENDS cueplay "${skin_build}/skin.txt" ${pictures}
        COMMENT "Packing skin ${skin_name}"
        VERBATIM)
    list(APPEND CUEPLAY_SKIN_BUNDLES "${bundle}")
endforeach()
add_custom_target(cueplay_skins ALL DEPENDS ${CUEPLAY_SKIN_BUNDLES})
