# Fuzz targets: one source per target in fuzz/targets/, each defining LLVMFuzzerTestOneInput over
# one kind of outside input. With CUEPLAY_FUZZ (clang) each becomes a libFuzzer program, fuzz_NAME,
# that scripts/fuzz.sh runs; in every other build each becomes replay_NAME, which runs the committed
# corpus fuzz/corpus/NAME (seeds and every finding, minimised) once, and the test suite does that.

file(GLOB fuzz_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/fuzz/targets/*.cpp")
if(CUEPLAY_FUZZ)
    add_custom_target(fuzzers)
else()
    # The replay driver (its main) is the same for every target, so it is compiled once.
    add_library(cueplay_fuzz_replay STATIC ${PROJECT_SOURCE_DIR}/fuzz/FuzzReplay.cpp)
    target_link_libraries(cueplay_fuzz_replay PRIVATE cueplay_all)
endif()
foreach(src ${fuzz_sources})
    get_filename_component(fuzz_name ${src} NAME_WE)
    if(CUEPLAY_FUZZ)
        add_executable(fuzz_${fuzz_name} ${src})
        target_link_libraries(fuzz_${fuzz_name} PRIVATE cueplay_all)
        target_link_options(fuzz_${fuzz_name} PRIVATE -fsanitize=fuzzer)
        add_dependencies(fuzzers fuzz_${fuzz_name})
    else()
        add_executable(replay_${fuzz_name} ${src})
        cueplay_batched(replay_${fuzz_name})
        target_link_libraries(replay_${fuzz_name} PRIVATE cueplay_all cueplay_fuzz_replay)
        if(CUEPLAY_BUILD_TESTS)
            add_test(NAME fuzz_replay_${fuzz_name}
                COMMAND replay_${fuzz_name} "${PROJECT_SOURCE_DIR}/fuzz/corpus/${fuzz_name}")
            # A finding that hung once must not hang the suite: past this it counts as failed.
            set_tests_properties(fuzz_replay_${fuzz_name} PROPERTIES TIMEOUT 120 LABELS fuzz)
        endif()
    endif()
endforeach()
