# libFuzzer targets need clang and an instrumented build of everything they
# link: configure a separate build with QUILLMATCH_FUZZERS=ON and clang.
option(QUILLMATCH_FUZZERS "Build the libFuzzer targets (clang only)" OFF)

if(QUILLMATCH_FUZZERS)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "QUILLMATCH_FUZZERS needs clang (CC=clang CXX=clang++)")
    endif()

    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -g)
    add_link_options(-fsanitize=address,undefined)
endif()
