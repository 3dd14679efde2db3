# Applies the chosen sanitizer to everything built in this tree, JUCE's module code and the
# plug-in binaries included, so that a host and the plug-ins it loads share one runtime.
if(QUILLMOTE_SANITIZER STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
elseif(QUILLMOTE_SANITIZER STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
elseif(NOT QUILLMOTE_SANITIZER STREQUAL "")
    message(FATAL_ERROR "QUILLMOTE_SANITIZER must be empty, 'address' or 'thread'")
endif()

# libFuzzer build (clang only; scripts/run-fuzzers.sh): everything instrumented for coverage and
# checked by ASan + UBSan; the fuzz targets in tests/fuzz add libFuzzer's driver.
option(QUILLMOTE_FUZZ "Build the libFuzzer targets of tests/fuzz (clang only)" OFF)
if(QUILLMOTE_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang" OR NOT QUILLMOTE_SANITIZER STREQUAL "")
        message(FATAL_ERROR "QUILLMOTE_FUZZ needs clang and brings its own sanitizers")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()
