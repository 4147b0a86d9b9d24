# Debian packages from the build folder: `cpack -G DEB` (or the `package`
# target) makes two, one per install component:
#   ivrel      (component programs): the programs, their manual pages and
#              their completion scripts for bash, zsh and fish
#   ivrel-dev  (component development): the static libraries, headers, CMake
#              package and pkg-config modules, which users of the programs
#              have no use for
# Each goes below /usr, whatever prefix the build was configured with.

set(CPACK_PACKAGE_NAME ivrel)
set(CPACK_PACKAGE_VENDOR "ivrel maintainers")
set(CPACK_PACKAGE_CONTACT "ivrel maintainers <maintainers@ivrel.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(CPACK_GENERATOR DEB)
  set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackageStrip.cmake)
  set(CPACK_IVREL_STRIP ${CMAKE_STRIP})
  # For the tests: include(CPack) leaves CPACK_GENERATOR to the source packages.
  set(IVREL_PACKAGE_DEB TRUE)
endif()

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL programs development)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps reads what the programs load: libc alone while
# IVREL_STATIC_RUNTIME links the C++ runtime in.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# CPack puts CPACK_PACKAGE_DESCRIPTION_SUMMARY before every package's
# description unless it is CPack's own default, and each package here brings
# its own synopsis as its first line.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")

set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME ivrel)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PROGRAMS_DESCRIPTION [[
command-line grammar of the ivrel messaging tool
ivrel reads its command line (a root command, 28 top-level commands and 15
live subcommands) and prints the typed record it makes of it on one line,
or its help, version or error message, with the tool's exit statuses. It does
not carry out the commands: it is the tool's front end, for trying the
grammar by hand and for scripts that check it. Its manual pages and its
completion for bash, zsh and fish are made from the same definitions.

/usr/libexec/ivrel/cli_parse runs the grammar's own checks: 43 command lines,
each with the record it must give.]])

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME ivrel-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION [[
static libraries and headers of the ivrel command grammar
C++20 static libraries with their headers:
 - ivrel-cmdline: a declarative command-line parser;
 - ivrel-cli: the ivrel command grammar, turning a command line into a typed
   record;
 - ivrel-checkrun: a small test runner for constant lists of checks.
They come with a CMake package (find_package(ivrel), targets ivrel::cmdline,
ivrel::cli and ivrel::checkrun) and pkg-config modules of the same names.]])

# Debian wants a copyright file and a changelog in each package's documentation
# folder. The version has no Debian revision, which makes these native
# packages, whose changelog is changelog.gz.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(debian_dir ${PROJECT_SOURCE_DIR}/packaging/debian)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${debian_dir}/changelog)
  file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/packaging)
  # -n: no name or time stamp inside, so that the same changelog gives the same bytes.
  execute_process(COMMAND gzip -9 -n -c
    INPUT_FILE ${debian_dir}/changelog
    OUTPUT_FILE ${PROJECT_BINARY_DIR}/packaging/changelog.gz
    RESULT_VARIABLE gzip_status)
  if(NOT gzip_status EQUAL 0)
    message(FATAL_ERROR "gzip could not compress ${debian_dir}/changelog: ${gzip_status}")
  endif()
  set(doc_folders ivrel ivrel-dev)
  foreach(component doc_folder IN ZIP_LISTS CPACK_COMPONENTS_ALL doc_folders)
    install(FILES ${debian_dir}/copyright ${PROJECT_BINARY_DIR}/packaging/changelog.gz
      DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${doc_folder}
      COMPONENT ${component})
  endforeach()
endif()

include(CPack)
