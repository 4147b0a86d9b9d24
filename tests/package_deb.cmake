# Makes the Debian packages of a build folder with CPack and checks them as
# dpkg and a user would see them: control fields, the files and where they
# lie, stripped programs that run, the changelog's version, and lintian's
# verdict when lintian is installed (any error fails; warnings are shown).
#
#   cmake -DCPACK=<cpack> -DBUILD_DIR=<build folder> -DSCRATCH=<folder>
#         -DVERSION=<x.y.z> -DSTATIC_RUNTIME=<ON|OFF> -P package_deb.cmake
cmake_minimum_required(VERSION 3.25)

foreach(required IN ITEMS CPACK BUILD_DIR SCRATCH VERSION STATIC_RUNTIME)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "package_deb.cmake needs -D${required}=...")
  endif()
endforeach()

set(failures "")
function(expect condition_text)
  if(NOT (${ARGN}))
    set(failures "${failures}\n  ${condition_text}" PARENT_SCOPE)
  endif()
endfunction()

function(run output_var)
  execute_process(COMMAND ${ARGN}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command}: status ${status}\n${out}${err}")
  endif()
  set(${output_var} "${out}" PARENT_SCOPE)
endfunction()

run(arch dpkg --print-architecture)
string(STRIP "${arch}" arch)

file(REMOVE_RECURSE ${SCRATCH})
execute_process(COMMAND ${CPACK} -G DEB -B ${SCRATCH}
  WORKING_DIRECTORY ${BUILD_DIR}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cpack -G DEB: status ${status}\n${out}${err}")
endif()

# Reads the control fields of `deb` into <prefix>_<Field> in the caller,
# continuation lines of Description included.
function(read_fields deb prefix)
  run(control dpkg-deb -f ${deb})
  string(REGEX REPLACE "\n$" "" control "${control}")
  string(REPLACE ";" "\\;" control "${control}")
  string(REPLACE "\n" ";" lines "${control}")
  set(field "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^ " AND field)
      string(APPEND value "\n${line}")
    elseif(line MATCHES "^([A-Za-z0-9-]+): ?(.*)$")
      if(field)
        set(${prefix}_${field} "${value}" PARENT_SCOPE)
      endif()
      set(field ${CMAKE_MATCH_1})
      set(value "${CMAKE_MATCH_2}")
    endif()
  endforeach()
  if(field)
    set(${prefix}_${field} "${value}" PARENT_SCOPE)
  endif()
endfunction()

# The regular files of `deb` into `output_var`, as "./usr/..." paths.
function(list_files deb output_var)
  run(listing dpkg-deb -c ${deb})
  string(REPLACE "\n" ";" lines "${listing}")
  set(files "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^-[rwx-]+ root/root .* (\\./[^ ]+)$")
      list(APPEND files ${CMAKE_MATCH_1})
    elseif(line MATCHES "^-")
      set(failures "${failures}\n  ${deb}: a file not owned by root: ${line}" PARENT_SCOPE)
    endif()
  endforeach()
  set(${output_var} ${files} PARENT_SCOPE)
endfunction()

set(maintainer "ivrel maintainers <maintainers@ivrel.invalid>")
set(programs_deb ${SCRATCH}/ivrel_${VERSION}_${arch}.deb)
set(development_deb ${SCRATCH}/ivrel-dev_${VERSION}_${arch}.deb)
foreach(deb IN ITEMS ${programs_deb} ${development_deb})
  if(NOT EXISTS ${deb})
    file(GLOB made ${SCRATCH}/*.deb)
    message(FATAL_ERROR "no ${deb}; cpack made: ${made}")
  endif()
endforeach()

# ivrel: the programs.
read_fields(${programs_deb} p)
expect("ivrel: Package is '${p_Package}'" p_Package STREQUAL "ivrel")
expect("ivrel: Version is '${p_Version}'" p_Version STREQUAL "${VERSION}")
expect("ivrel: Architecture is '${p_Architecture}', dpkg's is '${arch}'" p_Architecture STREQUAL "${arch}")
expect("ivrel: Maintainer is '${p_Maintainer}'" p_Maintainer STREQUAL "${maintainer}")
expect("ivrel: Section is '${p_Section}'" p_Section STREQUAL "utils")
expect("ivrel: Priority is '${p_Priority}'" p_Priority STREQUAL "optional")
expect("ivrel: the synopsis is wrong:\n${p_Description}"
  p_Description MATCHES "^command-line grammar of the ivrel messaging tool\n ")
expect("ivrel: the long description has no paragraph on cli_parse:\n${p_Description}"
  p_Description MATCHES "\n \\.\n /usr/libexec/ivrel/cli_parse runs")
# dpkg-shlibdeps writes what the programs load: libc alone when the C++
# runtime is linked in, and libstdc++ otherwise.
if(STATIC_RUNTIME)
  expect("ivrel: Depends is '${p_Depends}', not libc6 alone" p_Depends MATCHES "^libc6 \\(>= [0-9.]+\\)$")
else()
  expect("ivrel: Depends is '${p_Depends}', without libstdc++6" p_Depends MATCHES "(^|, )libstdc\\+\\+6 ")
endif()

list_files(${programs_deb} p_files)
# The manual pages, one per shown command, are checked for what they say by
# the tests in tests/share; here, that they come in the package, compressed.
set(p_expected
  ./usr/bin/ivrel
  ./usr/libexec/ivrel/cli_parse
  ./usr/share/bash-completion/completions/ivrel
  ./usr/share/zsh/vendor-completions/_ivrel
  ./usr/share/fish/vendor_completions.d/ivrel.fish
  ./usr/share/man/man1/ivrel.1.gz
  ./usr/share/man/man1/ivrel-send.1.gz
  ./usr/share/man/man1/ivrel-live.1.gz
  ./usr/share/man/man1/ivrel-live-start.1.gz
  ./usr/share/doc/ivrel/changelog.gz
  ./usr/share/doc/ivrel/copyright)
foreach(file IN LISTS p_expected)
  expect("ivrel lacks ${file}" file IN_LIST p_files)
endforeach()
foreach(file IN LISTS p_files)
  if(NOT file IN_LIST p_expected)
    expect("ivrel holds ${file}, which is neither a program, its documentation nor a manual page"
      file MATCHES "^\\./usr/share/man/man1/ivrel-[a-z-]+\\.1\\.gz$")
  endif()
endforeach()

# ivrel-dev: the libraries, headers and the files that find them.
read_fields(${development_deb} d)
expect("ivrel-dev: Package is '${d_Package}'" d_Package STREQUAL "ivrel-dev")
expect("ivrel-dev: Version is '${d_Version}'" d_Version STREQUAL "${VERSION}")
expect("ivrel-dev: Architecture is '${d_Architecture}'" d_Architecture STREQUAL "${arch}")
expect("ivrel-dev: Maintainer is '${d_Maintainer}'" d_Maintainer STREQUAL "${maintainer}")
expect("ivrel-dev: Section is '${d_Section}'" d_Section STREQUAL "libdevel")
expect("ivrel-dev: the synopsis is wrong:\n${d_Description}"
  d_Description MATCHES "^static libraries and headers of the ivrel command grammar\n ")
# Static libraries need nothing at run time.
expect("ivrel-dev: Depends is '${d_Depends}'" NOT DEFINED d_Depends)

list_files(${development_deb} d_files)
set(lib ./usr/${LIBDIR})
foreach(file IN ITEMS
    ${lib}/libivrel_cmdline.a ${lib}/libivrel_cli.a ${lib}/libivrel_checkrun.a
    ${lib}/libivrel_text.a ${lib}/libivrel_platform.a
    ${lib}/cmake/ivrel/ivrelConfig.cmake ${lib}/cmake/ivrel/ivrelConfigVersion.cmake
    ${lib}/cmake/ivrel/ivrelTargets.cmake
    ${lib}/pkgconfig/ivrel-cmdline.pc ${lib}/pkgconfig/ivrel-cli.pc ${lib}/pkgconfig/ivrel-checkrun.pc
    ./usr/include/ivrel/cli/cli.h ./usr/include/ivrel/cmdline/parse.h ./usr/include/ivrel/checkrun/checkrun.h
    ./usr/share/doc/ivrel-dev/copyright ./usr/share/doc/ivrel-dev/changelog.gz)
  expect("ivrel-dev lacks ${file}" file IN_LIST d_files)
endforeach()
foreach(file IN LISTS d_files)
  expect("ivrel-dev holds ${file}, outside its folders"
    file MATCHES "^(${lib}/|\\./usr/include/ivrel/|\\./usr/share/doc/ivrel-dev/)")
endforeach()

# What a user gets: programs that run, stripped, and the changelog of this version.
set(root ${SCRATCH}/root)
run(ignored dpkg-deb -x ${programs_deb} ${root})
run(record ${root}/usr/bin/ivrel live start waffle)
expect("the packaged ivrel printed '${record}'"
  record STREQUAL "Live { command: Start { id: \"waffle\", period: None } }\n")
run(summary ${root}/usr/libexec/ivrel/cli_parse -q)
expect("the packaged cli_parse printed:\n${summary}" summary MATCHES "\ntest result: ok\\. 43 passed. 0 failed")
foreach(program IN ITEMS usr/bin/ivrel usr/libexec/ivrel/cli_parse)
  run(kind file -b ${root}/${program})
  expect("${program} is not stripped: ${kind}" kind MATCHES ", stripped\n?$")
endforeach()
# Debug information makes most of a static library's size; Debian ships without.
run(ignored dpkg-deb -x ${development_deb} ${root})
file(GLOB libraries ${root}/usr/${LIBDIR}/*.a)
foreach(library IN LISTS libraries)
  run(headers objdump -h ${library})
  expect("${library} holds debug information" NOT headers MATCHES "\\.debug_info")
endforeach()
run(changelog gzip -dc ${root}/usr/share/doc/ivrel/changelog.gz)
expect("the changelog's latest entry is not version ${VERSION}"
  changelog MATCHES "^ivrel \\(${VERSION}\\) ")

if(failures)
  message(FATAL_ERROR "the packages are wrong:${failures}")
endif()

find_program(LINTIAN lintian)
if(NOT LINTIAN)
  message(STATUS "lintian not installed: not run")
  return()
endif()
# The warnings are shown for whoever reads the test's output; errors fail.
execute_process(COMMAND ${LINTIAN} ${programs_deb} ${development_deb}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message(STATUS "lintian (status ${status}):\n${out}")
if(NOT status EQUAL 0 OR out MATCHES "(^|\n)E: ")
  message(FATAL_ERROR "lintian reports errors:\n${out}${err}")
endif()
