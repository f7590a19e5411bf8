# Fixes to the framework, carried as patches against its module folder. Each
# patched file is copied into the build folder and patched there; a target
# given that folder before the framework's own finds the fixed file, and the
# system's copy stays as it is. A framework that already has a fix takes its
# own file.
set(QUILLMATCH_PATCHED_JUCE "${PROJECT_BINARY_DIR}/patched-juce")
find_program(QUILLMATCH_PATCH patch REQUIRED)

function(quillmatch_patch_juce_file relativePath patchFile)
    set(original "${JUCE_MODULES_DIR}/${relativePath}")
    set(scratch "${PROJECT_BINARY_DIR}/patched-juce-scratch")
    set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}" "${patchFile}")

    file(REMOVE_RECURSE "${scratch}")
    get_filename_component(folder "${scratch}/${relativePath}" DIRECTORY)
    file(MAKE_DIRECTORY "${folder}")
    file(COPY_FILE "${original}" "${scratch}/${relativePath}")

    execute_process(COMMAND "${QUILLMATCH_PATCH}" --batch --quiet --forward --fuzz=0 -p1 -i "${patchFile}"
                    WORKING_DIRECTORY "${scratch}" RESULT_VARIABLE applied OUTPUT_QUIET ERROR_QUIET)

    if(applied EQUAL 0)
        # Copied only when it changed, so a new configure rebuilds nothing.
        get_filename_component(folder "${QUILLMATCH_PATCHED_JUCE}/${relativePath}" DIRECTORY)
        file(MAKE_DIRECTORY "${folder}")
        file(COPY_FILE "${scratch}/${relativePath}" "${QUILLMATCH_PATCHED_JUCE}/${relativePath}" ONLY_IF_DIFFERENT)
    else()
        execute_process(COMMAND "${QUILLMATCH_PATCH}" --batch --quiet --dry-run --reverse --fuzz=0 -p1 -i "${patchFile}"
                        WORKING_DIRECTORY "${scratch}" RESULT_VARIABLE present OUTPUT_QUIET ERROR_QUIET)

        if(NOT present EQUAL 0)
            message(FATAL_ERROR "${patchFile} does not apply to the framework's ${relativePath}")
        endif()

        file(REMOVE "${QUILLMATCH_PATCHED_JUCE}/${relativePath}")
    endif()

    file(REMOVE_RECURSE "${scratch}")
endfunction()

quillmatch_patch_juce_file(juce_audio_processors/format_types/juce_VST3Common.h
                           "${PROJECT_SOURCE_DIR}/cmake/patches/juce-vst3-mapping-by-reference.patch")
