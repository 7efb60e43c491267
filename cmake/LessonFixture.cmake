# The lesson fixture that the schema tests and `cueplay lint`'s tests read: the hand-written XML of
# tests/content/schema/fixtures/pump copied next to images and colour maps that ffmpeg draws at build
# time, so no picture is committed.

find_program(FFMPEG_EXECUTABLE ffmpeg REQUIRED)

set(LESSON_FIXTURE_SOURCE "${PROJECT_SOURCE_DIR}/tests/content/schema/fixtures/pump")
set(LESSON_FIXTURE_DIR "${PROJECT_BINARY_DIR}/fixtures/pump")
set(lesson_fixture_outputs "")

file(GLOB lesson_fixture_xml CONFIGURE_DEPENDS "${LESSON_FIXTURE_SOURCE}/*.xml")
foreach(src ${lesson_fixture_xml})
    get_filename_component(name ${src} NAME)
    add_custom_command(OUTPUT "${LESSON_FIXTURE_DIR}/${name}"
        COMMAND ${CMAKE_COMMAND} -E copy_if_different "${src}" "${LESSON_FIXTURE_DIR}/${name}"
        DEPENDS "${src}" VERBATIM)
    list(APPEND lesson_fixture_outputs "${LESSON_FIXTURE_DIR}/${name}")
endforeach()

# lesson_fixture_image(NAME SIZE FILTERS): a PNG of SIZE (WxH) drawn by an ffmpeg filter chain.
function(lesson_fixture_image name size filters)
    set(out "${LESSON_FIXTURE_DIR}/${name}")
    add_custom_command(OUTPUT "${out}"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${LESSON_FIXTURE_DIR}"
        COMMAND ${FFMPEG_EXECUTABLE} -v error -y -f lavfi -i "color=c=black:s=${size},format=rgb24${filters}"
            -frames:v 1 -pix_fmt rgb24 "${out}"
        VERBATIM)
    set(lesson_fixture_outputs ${lesson_fixture_outputs} "${out}" PARENT_SCOPE)
endfunction()

function(lesson_fixture_picture name color)
    lesson_fixture_image(${name} 64x64 ",drawbox=x=8:y=8:w=48:h=48:color=${color}:t=fill")
    set(lesson_fixture_outputs ${lesson_fixture_outputs} PARENT_SCOPE)
endfunction()

set(box_red ",drawbox=x=120:y=140:w=160:h=120:color=0xFF0000:t=fill")
set(box_green ",drawbox=x=340:y=140:w=160:h=120:color=0x00FF00:t=fill")
set(box_blue ",drawbox=x=560:y=140:w=160:h=120:color=0x0000FF:t=fill")
lesson_fixture_image(inlet_map.png 854x480 "${box_red}${box_blue}")
lesson_fixture_image(strainer_map.png 854x480 "${box_green}")
lesson_fixture_image(gauge_map.png 854x480 "${box_red}${box_green}${box_blue}")
lesson_fixture_image(parts_map.png 854x480 "${box_red}${box_green}")
lesson_fixture_image(labels_map.png 854x480 "${box_red}${box_green}")
lesson_fixture_image(pump_still.png 854x480 ",drawbox=x=200:y=100:w=400:h=280:color=0x3366AA:t=fill")
foreach(picture dial_0 dial_1 dial_2 dial_3 gasket_fitted gasket_icon gauge_overlay impeller_fitted
        impeller_icon inlet_hover inlet_overlay label_inlet label_outlet step_open_inlet step_prime
        step_start strainer_overlay)
    string(MD5 hash ${picture})
    string(SUBSTRING ${hash} 0 6 rgb)
    lesson_fixture_picture(${picture}.png "0x${rgb}")
endforeach()

add_custom_target(cueplay_lesson_fixture ALL DEPENDS ${lesson_fixture_outputs})
