# Checks shared by the tests of an installed tree (cmake --install into a prefix) and of the
# Debian package unpacked into a throwaway root: the installed program runs, reads the example
# module, plays it headless, and finds its data folder from where it is.

# cueplay_expect(WHAT COMMAND cmd... [EXIT n] [STDOUT regex...] [STDERR regex...] [OUTPUT var]):
# runs the command and fails the test, showing both streams, unless it exits with n (default 0)
# and its output matches every pattern. OUTPUT names a variable that gets the standard output.
function(cueplay_expect what)
    cmake_parse_arguments(ARG "" "EXIT;OUTPUT" "COMMAND;STDOUT;STDERR" ${ARGN})
    if(NOT DEFINED ARG_EXIT)
        set(ARG_EXIT 0)
    endif()
    execute_process(COMMAND ${ARG_COMMAND} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err
        TIMEOUT 240)
    if(NOT "${status}" STREQUAL "${ARG_EXIT}")
        message(FATAL_ERROR "${what}: exit status ${status}, expected ${ARG_EXIT}\ncommand: ${ARG_COMMAND}\n"
            "stdout:\n${out}\nstderr:\n${err}")
    endif()
    foreach(stream out err)
        set(patterns ${ARG_STDOUT})
        if(stream STREQUAL "err")
            set(patterns ${ARG_STDERR})
        endif()
        foreach(pattern IN LISTS patterns)
            if(NOT "${${stream}}" MATCHES "${pattern}")
                message(FATAL_ERROR "${what}: std${stream} does not match '${pattern}'\ncommand: ${ARG_COMMAND}\n"
                    "stdout:\n${out}\nstderr:\n${err}")
            endif()
        endforeach()
    endforeach()
    if(ARG_OUTPUT)
        set(${ARG_OUTPUT} "${out}" PARENT_SCOPE)
    endif()
    message(STATUS "ok: ${what}")
endfunction()

# TEXT as a regular expression that matches exactly it.
function(cueplay_regex_escape out text)
    string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The environment of a learner whose home is WORK: nothing read from or written to the real one.
function(cueplay_learner_env out work)
    set(${out} ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY "HOME=${work}/home"
        "XDG_DATA_HOME=${work}/home/data" "XDG_CONFIG_HOME=${work}/home/config" SDL_AUDIODRIVER=dummy
        PARENT_SCOPE)
endfunction()

# The installed program under PREFIX runs, lints and plays the example module it ships.
function(cueplay_check_installed_program prefix work version)
    cueplay_learner_env(env "${work}")
    set(exe "${prefix}/bin/cueplay")
    cueplay_regex_escape(version_pattern "${version}")
    cueplay_expect("installed cueplay --version" COMMAND ${env} "${exe}" --version STDOUT "^cueplay ${version_pattern}\n$")
    set(host "${prefix}/share/cueplay/examples/content-host")
    cueplay_expect("installed cueplay lints the example module it ships"
        COMMAND ${env} "${exe}" lint "${host}/assetbundles/returnfilter" --type Pump --region EU
        STDOUT "(^|\n)0 errors, 0 warnings in [0-9]+ documents")
    # A short scripted learner: the start screen from the installed bundle, then the first video
    # played by libmpv up to its cue point and a question answered there.
    file(WRITE "${work}/learner.txt" "wait-for TrainingButton\nclick TrainingButton\n"
        "wait-for-text Undo the bowl slowly\nwait 3.5\nclick-text Lock out the motor and bleed the pressure\n"
        "wait 0.5\nquit\n")
    cueplay_expect("installed cueplay plays the example module headless"
        COMMAND ${env} "${exe}" play --headless --state "${work}/state" --content-host "${host}" --module returnfilter
            --script "${work}/learner.txt"
        STDERR "Setting app state: Training" "Cue point 0 of .Make the unit safe. \\(3\\.00 s\\) reached"
            "Answer to .Make the unit safe.: correct" "Scripted learner: quit")
    # The development server, started on an empty site, points at the seed the tree ships.
    cueplay_regex_escape(seed_pattern "${prefix}/share/cueplay/examples/devserver-seed.json")
    cueplay_expect("installed cueplay serve names the example seed it ships"
        COMMAND ${env} "${exe}" serve --db "${work}/empty-site.sqlite" --port 0 EXIT 1
        STDERR "has no users yet; give --seed FILE \\(an example is ${seed_pattern}\\)")
endfunction()

# The program at EXE reads config.txt from the data folder DATA (no --data, no --config): the
# settings check reports that file and what it holds. The site address is a closed loopback port,
# so the check fails at once at the login, after having shown the configuration.
function(cueplay_check_data_folder what exe data work)
    cueplay_learner_env(env "${work}")
    file(WRITE "${data}/config.txt" "moodle-url: http://127.0.0.1:1/\ncourse-name: Data folder probe\n")
    cueplay_regex_escape(data_pattern "${data}")
    cueplay_expect("${what}" COMMAND ${env} CUEPLAY_PASSWORD=unused "${exe}" lms check --user nobody EXIT 1
        STDOUT "Configuration ${data_pattern}/config\\.txt\n" "moodle-url: http://127\\.0\\.0\\.1:1/\n"
            "course-name: Data folder probe\n")
endfunction()
