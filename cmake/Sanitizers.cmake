# QUILLMATCH_SANITIZER=thread|address|undefined instruments every target of the
# build (JUCE included, so the shared-code library and its users agree).
set(QUILLMATCH_SANITIZER "" CACHE STRING "Sanitizer to build with (thread, address, undefined)")

if(QUILLMATCH_SANITIZER)
    add_compile_options(-fsanitize=${QUILLMATCH_SANITIZER} -fno-omit-frame-pointer -g)
    add_link_options(-fsanitize=${QUILLMATCH_SANITIZER})
endif()
