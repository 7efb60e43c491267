# Writes the manual page cueplay(1) from the program's own help texts, so the two cannot drift:
# `cueplay --help` gives the name, the synopsis and the description, and every command it lists
# gets a section with its `--help`. Run at build time as
#   cmake -DCUEPLAY=path/to/cueplay -DOUTPUT=cueplay.1 -DVERSION=x.y.z -P ManPage.cmake
# OUTPUT is the plain page; OUTPUT.gz beside it is the compressed copy that gets installed.
cmake_minimum_required(VERSION 3.25)

function(run_help out)
    execute_process(COMMAND "${CUEPLAY}" ${ARGN} --help RESULT_VARIABLE status OUTPUT_VARIABLE text
        ERROR_VARIABLE err)
    if(NOT status EQUAL 0 OR text STREQUAL "")
        string(REPLACE ";" " " shown "${ARGN}")
        message(FATAL_ERROR "manual page: 'cueplay ${shown} --help' failed (${status}): ${err}")
    endif()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Help text as troff shown line for line: backslashes and minus signs escaped, and a line that
# starts with a control character made literal.
function(troff_literal out text)
    string(REPLACE "\\" "\\e" text "${text}")
    string(REPLACE "-" "\\-" text "${text}")
    string(REPLACE "\n." "\n\\&." text "${text}")
    string(REPLACE "\n'" "\n\\&'" text "${text}")
    if(text MATCHES "^[.']")
        string(PREPEND text "\\&")
    endif()
    string(REGEX REPLACE "\n+$" "" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

run_help(main)
if(NOT main MATCHES "^cueplay [^ ]+ - ([^\n]+)\n")
    message(FATAL_ERROR "manual page: the first line of 'cueplay --help' is not 'cueplay VERSION - summary'")
endif()
set(summary "${CMAKE_MATCH_1}")
if(NOT main MATCHES "\nCommands:\n(.*)")
    message(FATAL_ERROR "manual page: 'cueplay --help' lists no commands")
endif()
set(command_block "${CMAKE_MATCH_1}")
string(FIND "${command_block}" "\n\n" block_end)
string(SUBSTRING "${command_block}" 0 ${block_end} command_block)
# Every line starts with a newline here: CMake applies a "^" again after each match, which would
# take a summary that starts two spaces after its command's name for another command.
string(REGEX MATCHALL "\n  [a-z]+ " command_lines "\n${command_block}")
set(commands "")
foreach(line IN LISTS command_lines)
    string(STRIP "${line}" name)
    list(APPEND commands "${name}")
endforeach()
if(NOT commands)
    message(FATAL_ERROR "manual page: no command names found under 'Commands:' in 'cueplay --help'")
endif()

# The description is the main help without its first line (which is the NAME section).
# (REGEX REPLACE would not do: CMake applies a "^" pattern again after each match.)
string(FIND "${main}" "\n" first_end)
math(EXPR first_end "${first_end} + 1")
string(SUBSTRING "${main}" ${first_end} -1 description)
string(STRIP "${description}" description)
troff_literal(description "${description}")
troff_literal(summary_troff "${summary}")

set(page ".\\\" Made from the help texts of cueplay ${VERSION} by cmake/ManPage.cmake; edit those instead.\n")
string(APPEND page ".TH CUEPLAY 1 \"\" \"cueplay ${VERSION}\" \"User Commands\"\n")
string(APPEND page ".SH NAME\ncueplay \\- ${summary_troff}\n")
string(APPEND page ".SH SYNOPSIS\n.B cueplay\n.I command\n.RI [ options ]\n.br\n.B cueplay\n.BR \\-\\-help \" | \" \\-\\-version\n")
string(APPEND page ".SH DESCRIPTION\n.nf\n${description}\n.fi\n")
string(APPEND page ".SH COMMANDS\n")
foreach(name IN LISTS commands)
    run_help(help ${name})
    troff_literal(help "${help}")
    string(APPEND page ".SS cueplay ${name}\n.nf\n${help}\n.fi\n")
endforeach()

get_filename_component(dir "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${dir}")
file(WRITE "${OUTPUT}.tmp" "${page}")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
# gzip -n leaves out the name and time, so the same help texts give the same file.
execute_process(COMMAND gzip -9 -n -c "${OUTPUT}" OUTPUT_FILE "${OUTPUT}.gz.tmp" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "manual page: gzip failed (${status})")
endif()
file(RENAME "${OUTPUT}.gz.tmp" "${OUTPUT}.gz")
