# Installing into a system, which the Debian package does: the plug-ins in
# the folders every host scans, the programs, their manual pages, the bash
# completion, the desktop entry and icon, and the package's documents.
# scripts/package packs what this installs from the build as it stands.

set(QUILLMATCH_PACKAGING_DIR "${PROJECT_BINARY_DIR}/packaging")
set(QUILLMATCH_SHARED_FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
set(QUILLMATCH_FOLDER_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The manual pages and the changelog are installed compressed, as Debian's
# policy asks, without a name or time in the compressed stream.
configure_file("${PROJECT_SOURCE_DIR}/packaging/changelog.in" "${QUILLMATCH_PACKAGING_DIR}/changelog" @ONLY)
set(QUILLMATCH_COMPRESSED_DOCUMENTS
    "${QUILLMATCH_PACKAGING_DIR}/quillmatch.1.gz"
    "${QUILLMATCH_PACKAGING_DIR}/quillmatch-standalone.1.gz"
    "${QUILLMATCH_PACKAGING_DIR}/changelog.gz")
add_custom_command(
    OUTPUT ${QUILLMATCH_COMPRESSED_DOCUMENTS}
    COMMAND sh -c "gzip -9nc \"$0\" > \"$1\"" "${QUILLMATCH_MANUAL_PAGE}" "${QUILLMATCH_PACKAGING_DIR}/quillmatch.1.gz"
    COMMAND sh -c "gzip -9nc \"$0\" > \"$1\"" "${PROJECT_SOURCE_DIR}/packaging/quillmatch-standalone.1" "${QUILLMATCH_PACKAGING_DIR}/quillmatch-standalone.1.gz"
    COMMAND sh -c "gzip -9nc \"$0\" > \"$1\"" "${QUILLMATCH_PACKAGING_DIR}/changelog" "${QUILLMATCH_PACKAGING_DIR}/changelog.gz"
    DEPENDS "${QUILLMATCH_MANUAL_PAGE}" "${PROJECT_SOURCE_DIR}/packaging/quillmatch-standalone.1" "${QUILLMATCH_PACKAGING_DIR}/changelog"
    VERBATIM)
add_custom_target(quillmatch_package_documents ALL DEPENDS ${QUILLMATCH_COMPRESSED_DOCUMENTS})
add_dependencies(quillmatch_package_documents quillmatch_docs_files)

install(DIRECTORY "$<GENEX_EVAL:$<TARGET_PROPERTY:Quillmatch_LV2,JUCE_PLUGIN_ARTEFACT_FILE>>"
    DESTINATION lib/lv2
    FILE_PERMISSIONS ${QUILLMATCH_SHARED_FILE_PERMISSIONS}
    DIRECTORY_PERMISSIONS ${QUILLMATCH_FOLDER_PERMISSIONS})
install(DIRECTORY "$<GENEX_EVAL:$<TARGET_PROPERTY:Quillmatch_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>"
    DESTINATION lib/vst3
    FILE_PERMISSIONS ${QUILLMATCH_SHARED_FILE_PERMISSIONS}
    DIRECTORY_PERMISSIONS ${QUILLMATCH_FOLDER_PERMISSIONS})
install(PROGRAMS "$<TARGET_FILE:quillmatch_cli>" DESTINATION bin)
install(PROGRAMS "$<TARGET_FILE:Quillmatch_Standalone>" DESTINATION bin RENAME quillmatch-standalone)

# The plug-ins and programs lose their symbols and build notes when the
# install strips (as the package's does).
install(CODE "set(quillmatch_strip \"${CMAKE_STRIP}\")")
install(CODE [[
    if(CMAKE_INSTALL_DO_STRIP)
        set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
        file(GLOB_RECURSE objects "${root}/lib/lv2/Quillmatch.lv2/*.so" "${root}/lib/vst3/Quillmatch.vst3/*.so")
        foreach(object IN LISTS objects ITEMS "${root}/bin/quillmatch" "${root}/bin/quillmatch-standalone")
            execute_process(COMMAND "${quillmatch_strip}" --strip-unneeded --remove-section=.comment --remove-section=.note "${object}"
                COMMAND_ERROR_IS_FATAL ANY)
        endforeach()
    endif()
]])

install(FILES "${PROJECT_SOURCE_DIR}/packaging/quillmatch-standalone.desktop" DESTINATION share/applications)
install(FILES "${PROJECT_SOURCE_DIR}/packaging/quillmatch.svg" DESTINATION share/icons/hicolor/scalable/apps)
install(FILES "${QUILLMATCH_BASH_COMPLETION}" DESTINATION share/bash-completion/completions RENAME quillmatch)
install(FILES "${QUILLMATCH_PACKAGING_DIR}/quillmatch.1.gz" "${QUILLMATCH_PACKAGING_DIR}/quillmatch-standalone.1.gz" DESTINATION share/man/man1)
install(FILES "${PROJECT_SOURCE_DIR}/README.md" "${PROJECT_SOURCE_DIR}/packaging/copyright" "${QUILLMATCH_PACKAGING_DIR}/changelog.gz"
    DESTINATION share/doc/quillmatch)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillmatch)
set(CPACK_PACKAGE_VENDOR "Ostrel Audio")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "spectrum-matching equaliser plug-in (LV2, VST3) and matcher")
# Lines of at most 80 characters, as the package's description is shown.
set(CPACK_PACKAGE_DESCRIPTION "Quillmatch gives one sound the tonal balance of another. It learns the
long-term spectrum of a target (the sound to imitate) and of a source (the
sound to correct), derives a shaped correction curve and convolves the audio
with it as a minimum-phase impulse response, without added latency.

This package holds the LV2 and VST3 plug-ins, the plug-in as a standalone
program (quillmatch-standalone), and quillmatch, which matches audio files
offline with the plug-in's engine and exports the correction for other
programs.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Ostrel Audio <support@ostrel.audio>")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QUILLMATCH_WEBSITE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
include(CPack)
