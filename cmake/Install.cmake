# What `cmake --install` puts where: the programs, the static libraries with
# their public headers below include/ivrel, a CMake package (find_package(ivrel))
# and pkg-config modules.
include(CMakePackageConfigHelpers)

set(IVREL_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/ivrel
    CACHE STRING "Where the CMake package files of ivrel are installed, below the prefix")
set(IVREL_INSTALL_PKGCONFIGDIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig
    CACHE STRING "Where the pkg-config modules of ivrel are installed, below the prefix")

# Component programs is the ivrel Debian package (cmake/Package.cmake): what
# comes with the programs, such as manual pages and shell completions, installs
# with it.
install(TARGETS ivrel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)
# The check executable is the project's own, so it stays out of everyone's PATH.
install(TARGETS cli_parse RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/ivrel COMPONENT programs)

# The completion scripts and manual pages (src/ivrel), where Debian's
# bash-completion, zsh, fish and man look for them.
if(IVREL_SHARE_DIR)
  install(FILES ${IVREL_SHARE_DIR}/bash-completion/completions/ivrel
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions COMPONENT programs)
  install(FILES ${IVREL_SHARE_DIR}/zsh/vendor-completions/_ivrel
    DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions COMPONENT programs)
  install(FILES ${IVREL_SHARE_DIR}/fish/vendor_completions.d/ivrel.fish
    DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d COMPONENT programs)
  set(page_pattern "*.1")
  if(IVREL_GZIP)
    set(page_pattern "*.1.gz")
  endif()
  install(DIRECTORY ${IVREL_SHARE_DIR}/man/man1/ DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
    COMPONENT programs FILES_MATCHING PATTERN ${page_pattern})
endif()

# text and platform are no public API; they are installed because the static
# libraries that use them need them at link time.
# cmdline_config, the reader of configuration files, where toml++ was found to build it.
set(ivrel_installed_libraries cmdline cli checkrun)
if(TARGET ivrel_cmdline_config)
  list(APPEND ivrel_installed_libraries cmdline_config)
endif()
list(TRANSFORM ivrel_installed_libraries PREPEND ivrel_ OUTPUT_VARIABLE ivrel_installed_targets)
install(TARGETS ivrel_text ivrel_platform ${ivrel_installed_targets}
  EXPORT ivrelTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
foreach(library IN LISTS ivrel_installed_libraries)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/${library}/include/
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
endforeach()

install(EXPORT ivrelTargets
  NAMESPACE ivrel::
  FILE ivrelTargets.cmake
  DESTINATION ${IVREL_INSTALL_CMAKEDIR}
  COMPONENT development)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/ivrelConfig.cmake.in
  ${PROJECT_BINARY_DIR}/ivrelConfig.cmake
  INSTALL_DESTINATION ${IVREL_INSTALL_CMAKEDIR})
# Versions 1.x promise nothing to 2.x and back.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/ivrelConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/ivrelConfig.cmake ${PROJECT_BINARY_DIR}/ivrelConfigVersion.cmake
  DESTINATION ${IVREL_INSTALL_CMAKEDIR} COMPONENT development)
# cmdline_share_files().
install(FILES ${PROJECT_SOURCE_DIR}/cmake/cmdline/CmdlineShareFiles.cmake
  DESTINATION ${IVREL_INSTALL_CMAKEDIR} COMPONENT development)
# checkrun_discover_checks() and the script it runs after each build.
install(FILES ${PROJECT_SOURCE_DIR}/cmake/checkrun/CheckrunDiscovery.cmake
    ${PROJECT_SOURCE_DIR}/cmake/checkrun/discover_checks.cmake ${PROJECT_SOURCE_DIR}/cmake/checkrun/json_events.cmake
  DESTINATION ${IVREL_INSTALL_CMAKEDIR} COMPONENT development)

# pkg-config: each module lists the libraries it needs, so that a plain
# `c++ $(pkg-config --cflags --libs ivrel-cli) main.cpp` links.
# Relative to the module's own folder, so that an install moved elsewhere still works.
file(RELATIVE_PATH IVREL_PC_TO_PREFIX /prefix/${IVREL_INSTALL_PKGCONFIGDIR} /prefix)
string(REGEX REPLACE "/$" "" IVREL_PC_TO_PREFIX "${IVREL_PC_TO_PREFIX}")

function(ivrel_pkgconfig module description requires libs)
  set(IVREL_PC_NAME ${module})
  set(IVREL_PC_DESCRIPTION "${description}")
  set(IVREL_PC_REQUIRES "${requires}")
  set(IVREL_PC_LIBS "${libs}")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/ivrel.pc.in ${PROJECT_BINARY_DIR}/pkgconfig/${module}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/pkgconfig/${module}.pc
    DESTINATION ${IVREL_INSTALL_PKGCONFIGDIR} COMPONENT development)
endfunction()

ivrel_pkgconfig(ivrel-cmdline "A declarative command-line parser" ""
  "-livrel_cmdline -livrel_platform -livrel_text")
if(TARGET ivrel_cmdline_config)
  ivrel_pkgconfig(ivrel-cmdline-config "Configuration files in TOML for ivrel-cmdline" "ivrel-cmdline"
    "-livrel_cmdline_config")
endif()
ivrel_pkgconfig(ivrel-cli "The ivrel command grammar: typed records from a command line" "ivrel-cmdline"
  "-livrel_cli")
ivrel_pkgconfig(ivrel-checkrun "A small test runner for constant lists of checks" ""
  "-livrel_checkrun -livrel_platform -livrel_text -pthread")
