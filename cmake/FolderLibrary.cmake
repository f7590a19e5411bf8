# Each folder of the product is a static library. Its headers are reached as
# "folder/Header.h" through an include root that holds only that folder, so a
# target sees the headers of the folders it links and no others: an include
# across an edge the build does not declare fails to compile.
function(quillmatch_add_folder_library target)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES;LINKS")
    get_filename_component(folder "${CMAKE_CURRENT_SOURCE_DIR}" NAME)

    set(root "${PROJECT_BINARY_DIR}/include-roots/${folder}")
    file(MAKE_DIRECTORY "${root}")
    file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${root}/${folder}" RESULT linked SYMBOLIC)

    # Where a symbolic link cannot be made (Windows without the privilege),
    # the folder's parent is the root: the build still works, unenforced.
    if(NOT linked EQUAL 0)
        get_filename_component(root "${CMAKE_CURRENT_SOURCE_DIR}" DIRECTORY)
    endif()

    add_library(${target} STATIC ${ARG_SOURCES})
    target_include_directories(${target} PUBLIC "${root}")
    target_link_libraries(${target} PUBLIC ${ARG_LINKS})
    quillmatch_warnings(${target})
endfunction()
