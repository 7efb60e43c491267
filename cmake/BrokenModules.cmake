# Makes broken one-step variants of the example module "returnfilter", each on a content host of
# its own under OUT, for the tests that check `cueplay verify` fails them with their message. Run
# with cmake -P and CUEPLAY (the program), FFMPEG, SOURCE (the example's bundle folder, as the build
# drew it), VIDEOS (its videos on the example content host) and OUT.
#
#   OUT/panel   "Bleed the pressure", the bleed screw's region moved behind the side panel
#   OUT/cue     "Pick the new element", its cue point beyond its video's end
#   OUT/answer  "Make the unit safe", the right answer named by no option
#   OUT/decode  "Pick the new element", its video not a video at all

foreach(var CUEPLAY FFMPEG SOURCE VIDEOS OUT)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "BrokenModules.cmake needs -D${var}=...")
    endif()
endforeach()

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${ARGN}\nfailed (${status}):\n${out}\n${err}")
    endif()
endfunction()

# A copy of the example's bundle folder whose lesson keeps the one node whose step is `document`.
function(variant name title document)
    set(dir "${OUT}/${name}")
    file(REMOVE_RECURSE "${dir}")
    file(COPY "${SOURCE}/" DESTINATION "${dir}/src")
    file(READ "${SOURCE}/AllSteps_Nodes.xml" lesson)
    string(REGEX MATCH "<Node [^>]*>steps/${document}</Node>" node "${lesson}")
    if(NOT node)
        message(FATAL_ERROR "the example lesson has no node for ${document}")
    endif()
    string(REGEX REPLACE "<Nodes>.*</Nodes>" "<Nodes>\n    ${node}\n  </Nodes>" lesson "${lesson}")
    string(REGEX REPLACE "<BundleName>[^<]*</BundleName>" "<BundleName>broken${name}</BundleName>" lesson "${lesson}")
    file(WRITE "${dir}/src/AllSteps_Nodes.xml" "${lesson}")
    file(MAKE_DIRECTORY "${dir}/host/assetbundles" "${dir}/host/videos/broken${name}")
    file(GLOB videos "${VIDEOS}/*_new.mp4")
    file(COPY ${videos} DESTINATION "${dir}/host/videos/broken${name}")
    file(WRITE "${dir}/modules.txt" "broken${name} | ${title}\n")
endfunction()

# Packs a variant's folder, lint's errors or not (finding them is verify's work), and writes its
# host's catalogue.
function(publish name)
    set(dir "${OUT}/${name}")
    run("${CUEPLAY}" pack "${dir}/src" -o "${dir}/host/assetbundles/broken${name}" --name broken${name} --force)
    run("${CUEPLAY}" catalog "${dir}/host/assetbundles" -o "${dir}/host/assetbundles/bundles_data.xml" --version 1
        --modules "${dir}/modules.txt")
endfunction()

function(edit file from to)
    file(READ "${file}" text)
    string(FIND "${text}" "${from}" at)
    if(at LESS 0)
        message(FATAL_ERROR "${file} has no '${from}' to change")
    endif()
    string(REPLACE "${from}" "${to}" text "${text}")
    file(WRITE "${file}" "${text}")
endfunction()

# The bleed screw painted over, and its colour painted again right of the content area, where the
# side panel is drawn.
variant(panel "Broken Panel" locate.xml)
run("${FFMPEG}" -hide_banner -loglevel error -y -i "${SOURCE}/locate_map_screw.png"
    -vf "drawbox=x=360:y=122:w=36:h=36:color=black:t=fill,drawbox=x=660:y=150:w=80:h=60:color=0xE04040:t=fill"
    -frames:v 1 -pix_fmt rgb24 "${OUT}/panel/src/locate_map_screw.png")
publish(panel)

variant(cue "Broken Cue" pick_element.xml)
edit("${OUT}/cue/src/pick_element_pac.xml" "<Time>2.5</Time>" "<Time>9</Time>")
publish(cue)

variant(answer "Broken Answer" make_safe.xml)
edit("${OUT}/answer/src/make_safe.xml" "<Answer>LockOutAndBleed</Answer>" "<Answer>LockOutAndVent</Answer>")
publish(answer)

variant(decode "Broken Decode" pick_element.xml)
file(WRITE "${OUT}/decode/host/videos/brokendecode/pick_element_new.mp4"
    "This is a lesson's text saved under a video's name: no decoder reads it.\n")
publish(decode)

message(STATUS "broken variants of returnfilter made under ${OUT}")
