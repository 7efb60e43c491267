# Runs COMMAND (a ;-list) and checks its exit status against EXPECT_EXIT and, when given, its
# standard output against each regular expression in EXPECT_OUTPUT (a ;-list), and that it matches
# none of EXPECT_NO_OUTPUT (a ;-list; '.' matches line ends too). Used as
# `cmake -DCOMMAND=... -DEXPECT_EXIT=... -P ExpectRun.cmake` by command-line tests. FRESH_DIRS (a
# ;-list) are removed first, so a run's state (cached bundles among it) never leaks from an earlier
# build's content into the next run.
foreach(dir IN LISTS FRESH_DIRS)
    file(REMOVE_RECURSE "${dir}")
endforeach()
execute_process(COMMAND ${COMMAND} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT "${status}" STREQUAL "${EXPECT_EXIT}")
    message(FATAL_ERROR "exit status ${status}, expected ${EXPECT_EXIT}\nstdout:\n${out}\nstderr:\n${err}")
endif()
# EXPECT_IN_STDERR: match the patterns against standard error instead (the log goes there).
if(EXPECT_IN_STDERR)
    set(out "${err}")
endif()
foreach(pattern IN LISTS EXPECT_OUTPUT)
    if(NOT out MATCHES "${pattern}")
        message(FATAL_ERROR "output does not match '${pattern}'\nstdout:\n${out}\nstderr:\n${err}")
    endif()
endforeach()
foreach(pattern IN LISTS EXPECT_NO_OUTPUT)
    if(out MATCHES "${pattern}")
        message(FATAL_ERROR "output matches '${pattern}', which it must not\nstdout:\n${out}\nstderr:\n${err}")
    endif()
endforeach()
