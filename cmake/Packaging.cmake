# What `cmake --install` and `cpack -G DEB` put in place, besides the targets'
# own install rules: the manual page, written from the command's help, and the
# Debian package's description. The package's dependencies are the Debian
# packages of the libraries that the installed files link (dpkg-shlibdeps).

find_program(HELP2MAN help2man)
if(HELP2MAN)
  set(man ${CMAKE_BINARY_DIR}/man/lumora.1)
  add_custom_command(OUTPUT ${man} ${man}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${CMAKE_COMMAND} -E env LUMORA_ANSI_CODEPAGE=65001
            ${CMAKE_COMMAND} -DLUMORA=$<TARGET_FILE:lumora> -DOUTPUT=${man} -DHELP2MAN=${HELP2MAN}
            -P ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake
    COMMAND gzip -9nfk ${man}
    DEPENDS lumora ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake
    COMMENT "Writing the manual page lumora.1")
  add_custom_target(lumora_manpage ALL DEPENDS ${man})
  install(FILES ${man}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(WARNING "help2man not found: no manual page (scripts/setup-deps.sh installs it)")
endif()

set(CPACK_PACKAGE_NAME lumora)
set(CPACK_PACKAGE_VENDOR "Lumora help tools")
set(CPACK_PACKAGE_CONTACT "Lumora help tools <lumora@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "help-authoring tools: WebHelp, type library pages, Word import, context IDs")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Converts compiled help files (.chm) and help projects (.hhp) into WebHelp,
documents COM type libraries as HTML pages, imports Word documents as HTML
topics, and maps the context IDs of C headers to help topics in a desktop
workbench (lumora gui).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The libraries of our own live in a folder of the package; dpkg-shlibdeps finds them there.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/lib)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libreoffice-writer, chromium")
set(CPACK_STRIP_FILES ON)
include(CPack)

if(LUMORA_TESTS)
  # The package made from this tree, unpacked into a scratch root and run.
  add_test(NAME package_deb COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-package.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(package_deb PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600)
endif()
