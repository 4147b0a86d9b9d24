# Builds the examples (examples/) the way a consumer of ivrel would, then runs
# them; also the package's answers to a wrong version and to a second install.
#
#   cmake -DWAY=<way> -DSOURCE_DIR=<ivrel source> -DWORK_DIR=<scratch> ... -P examples_run.cmake
#
# WAY is one of
#   package          find_package(ivrel) from PREFIX, where BUILD_DIR is installed
#   pkgconfig        a plain compiler line from pkg-config's modules in PREFIX
#   subdirectory     add_subdirectory of SOURCE_DIR
#   fetchcontent     FetchContent from SOURCE_DIR, in the build folder that
#                    subdirectory left in SUBPROJECT_DIR: the examples give
#                    ivrel the same binary folder either way, so nothing the
#                    first way compiled is compiled again
#   package_version  versions find_package must accept or refuse
#   reinstall        an install over an older one in a prefix of its own
#   other_compiler   the package from PREFIX used by OTHER_CXX, and ivrel
#                    built and installed by OTHER_CXX used by CXX: one
#                    package serves programs of either compiler
# The nested builds get the parent's GENERATOR, MAKE_PROGRAM, CXX, CXX_FLAGS,
# LINKER_FLAGS and BUILD_TYPE, so that they link with what the parent built.
# The subdirectory and fetchcontent ways link nothing of the parent's and
# compile ivrel afresh, as a consumer who names no build type gets it: CMake's
# default, unoptimised and the quickest to compile.
cmake_minimum_required(VERSION 3.25)

foreach(required IN ITEMS WAY SOURCE_DIR WORK_DIR GENERATOR CXX)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "examples_run.cmake needs -D${required}=...")
  endif()
endforeach()

set(config_args "")
if(BUILD_TYPE)
  set(config_args --config ${BUILD_TYPE})
endif()

# Runs a command; its output is shown only when it fails.
function(step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${out}")
  endif()
endfunction()

function(install_into prefix)
  step("cmake --install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} ${config_args})
endfunction()

# Configures `source` into `build` with the parent's toolchain and the extra
# arguments, asks CMake's file API for the target list, and builds. `build` is
# emptied first unless it is given as KEEP <build>.
function(build_project source build)
  if(build STREQUAL "KEEP")
    set(build ${ARGV2})
    list(REMOVE_AT ARGN 0)
  else()
    file(REMOVE_RECURSE ${build})
  endif()
  file(WRITE ${build}/.cmake/api/v1/query/codemodel-v2 "")
  step("configuring ${source}" ${CMAKE_COMMAND} -S ${source} -B ${build}
    -G ${GENERATOR} -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}
    -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=${BUILD_TYPE}
    "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS}"
    ${ARGN})
  step("building ${source}" ${CMAKE_COMMAND} --build ${build} ${config_args} --parallel 2)
endfunction()

# The names of every target the build at `build` defines, from the file API's reply.
function(target_names build result)
  file(GLOB index ${build}/.cmake/api/v1/reply/index-*.json)
  file(READ "${index}" json)
  string(JSON model_file GET "${json}" reply codemodel-v2 jsonFile)
  file(READ ${build}/.cmake/api/v1/reply/${model_file} model)
  string(JSON targets GET "${model}" configurations 0 targets)
  string(JSON count LENGTH "${targets}")
  set(names "")
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON name GET "${targets}" ${i} name)
    list(APPEND names ${name})
  endforeach()
  set(${result} ${names} PARENT_SCOPE)
endfunction()

# Runs `program` with the words after ARGS and checks its status and both
# streams against anchored regular expressions.
function(expect program)
  cmake_parse_arguments(PARSE_ARGV 1 case "" "STATUS;OUT;ERR" "ARGS")
  execute_process(COMMAND ${program} ${case_ARGS}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status STREQUAL case_STATUS OR NOT out MATCHES "${case_OUT}" OR NOT err MATCHES "${case_ERR}")
    message(FATAL_ERROR "${program} ${case_ARGS}\nstatus ${status}, expected ${case_STATUS}\n"
      "--- stdout (expected ${case_OUT}) ---\n${out}--- stderr (expected ${case_ERR}) ---\n${err}--- end ---")
  endif()
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/notes_cases.cmake)

# What every way must give: a record, help and version on stdout with status 0,
# an error on stderr with status 2, the checks passing, and `notes` answering
# every case of notes_cases.cmake exactly.
function(expect_programs dir)
  foreach(program IN ITEMS notes notes_checks)
    if(NOT EXISTS ${dir}/${program})
      message(FATAL_ERROR "${program} is not in ${dir}, where the examples' own settings put it")
    endif()
  endforeach()
  expect(${dir}/notes ARGS add "a b" --tag x -t y --pin STATUS 0
    OUT "^add: text=\"a b\" tags=\\[x,y\\] pin=true\n$" ERR "^$")
  # Through the parser's entry point, which reads the command line as UTF-8 everywhere.
  expect(${dir}/notes ARGS add "é日本😀" STATUS 0
    OUT "^add: text=\"é日本😀\" tags=\\[\\] pin=false\n$" ERR "^$")
  expect(${dir}/notes ARGS --help STATUS 0
    OUT "^Keeps short notes\n\nUsage: notes <COMMAND>\n" ERR "^$")
  expect(${dir}/notes ARGS --version STATUS 0 OUT "^notes 0\\.1\\.0\n$" ERR "^$")
  expect(${dir}/notes ARGS list --limt 3 STATUS 2
    OUT "^$" ERR "^error: unexpected argument '--limt' found\n")
  expect(${dir}/notes_checks ARGS -q STATUS 0
    OUT "\ntest result: ok\\. [1-9][0-9]* passed; 0 failed; 0 ignored; 0 measured; 0 filtered out; " ERR "^$")
  expect_notes_cases(${dir}/notes ${SOURCE_DIR}/tests/golden/notes)
endfunction()

# The completion scripts and pages of `notes`, made in the build by cmdline_share_files(); with
# `installed`, also where an install into a prefix put them.
function(expect_share build)
  set(share ${build}/share_files/notes)
  file(READ ${share}/bash-completion/completions/notes bash)
  if(NOT bash MATCHES "\ncomplete -F _notes -- 'notes'\n")
    message(FATAL_ERROR "no bash completion of notes in ${share}:\n${bash}")
  endif()
  foreach(file IN ITEMS zsh/vendor-completions/_notes fish/vendor_completions.d/notes.fish man/man1/notes.1
                        man/man1/notes-add.1)
    if(NOT EXISTS ${share}/${file})
      message(FATAL_ERROR "cmdline_share_files() made no ${file} in ${share}")
    endif()
  endforeach()
  if(ARGN STREQUAL "installed")
    execute_process(COMMAND ${CMAKE_COMMAND} --install ${build} --prefix ${build}/prefix
      RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "installing the examples failed (${status}):\n${out}")
    endif()
    foreach(file IN ITEMS share/bash-completion/completions/notes share/zsh/vendor-completions/_notes
                          share/fish/vendor_completions.d/notes.fish share/man/man1/notes.1 share/man/man1/notes-add.1)
      if(NOT EXISTS ${build}/prefix/${file})
        message(FATAL_ERROR "the install of the examples put no ${file} in its prefix:\n${out}")
      endif()
    endforeach()
  endif()
endfunction()

# The checks of `notes_checks` as CTest tests, from checkrun_discover_checks(): one a check, named with
# the prefix, labelled, and passing.
function(expect_ctest build)
  execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${build} -L notes ${config_args}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0 OR NOT out MATCHES "100% tests passed, 0 tests failed out of 16\n")
    message(FATAL_ERROR "ctest in ${build} did not run the 16 checks of notes_checks (${status}):\n${out}")
  endif()
  foreach(name IN ITEMS help_and_version/version records/add_with_tags rejects/unknown_command
                        bare_notes_shows_the_help_as_an_error)
    if(NOT out MATCHES "notes\\.${name} [.]+ +Passed")
      message(FATAL_ERROR "ctest in ${build} shows no test notes.${name}:\n${out}")
    endif()
  endforeach()
endfunction()

# ivrel built inside a consumer: none of its tests, benchmarks or fuzz targets.
function(expect_no_ivrel_tests build)
  target_names(${build} names)
  foreach(wanted IN ITEMS notes notes_checks ivrel_cmdline ivrel_checkrun)
    if(NOT wanted IN_LIST names)
      message(FATAL_ERROR "the target list of ${build} lacks ${wanted}; it reads: ${names}")
    endif()
  endforeach()
  list(FILTER names INCLUDE REGEX "_(test|tests|bench|fixture|fuzz)$")
  if(names)
    message(FATAL_ERROR "ivrel as a subproject defines its own tests: ${names}")
  endif()
endfunction()

set(examples ${SOURCE_DIR}/examples)
set(subproject_args -DCMAKE_BUILD_TYPE= -DIVREL_EXAMPLE_SOURCE_DIR=${SOURCE_DIR})

if(WAY STREQUAL "package")
  build_project(${examples} ${WORK_DIR} -DIVREL_EXAMPLE_SOURCE=package -DCMAKE_PREFIX_PATH=${PREFIX})
  expect_programs(${WORK_DIR})
  expect_ctest(${WORK_DIR})
  expect_share(${WORK_DIR} installed)

elseif(WAY STREQUAL "subdirectory")
  build_project(${examples} ${WORK_DIR} ${subproject_args} -DIVREL_EXAMPLE_SOURCE=${WAY})
  expect_no_ivrel_tests(${WORK_DIR})
  expect_programs(${WORK_DIR})
  expect_ctest(${WORK_DIR})
  expect_share(${WORK_DIR})

elseif(WAY STREQUAL "fetchcontent")
  if(NOT EXISTS ${SUBPROJECT_DIR}/CMakeCache.txt)
    message(FATAL_ERROR "no build of the subdirectory way in ${SUBPROJECT_DIR}: run examples.subdirectory first")
  endif()
  build_project(${examples} KEEP ${SUBPROJECT_DIR} ${subproject_args} -DIVREL_EXAMPLE_SOURCE=${WAY})
  expect_no_ivrel_tests(${SUBPROJECT_DIR})
  expect_programs(${SUBPROJECT_DIR})

elseif(WAY STREQUAL "pkgconfig")
  file(REMOVE_RECURSE ${WORK_DIR})
  file(MAKE_DIRECTORY ${WORK_DIR})
  set(ENV{PKG_CONFIG_PATH} ${PREFIX}/${PKGCONFIG_DIR})
  execute_process(COMMAND ${PKG_CONFIG} --modversion ivrel-cmdline OUTPUT_VARIABLE version
    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  if(NOT version STREQUAL VERSION)
    message(FATAL_ERROR "pkg-config found ivrel-cmdline ${version}, not the installed ${VERSION}")
  endif()
  # The modules leave the language standard to the consumer, which states it, as a C++20 program must.
  foreach(module IN ITEMS ivrel-cmdline ivrel-cli ivrel-checkrun)
    execute_process(COMMAND ${PKG_CONFIG} --cflags ${module} OUTPUT_VARIABLE module_flags COMMAND_ERROR_IS_FATAL ANY)
    if(module_flags MATCHES "-std=")
      message(FATAL_ERROR "${module}'s flags set a language standard: ${module_flags}")
    endif()
  endforeach()
  separate_arguments(cxx_flags UNIX_COMMAND "-std=c++20 ${CXX_FLAGS}")
  separate_arguments(linker_flags UNIX_COMMAND "${LINKER_FLAGS}")
  foreach(program IN ITEMS notes notes_checks)
    if(program STREQUAL "notes")
      set(modules ivrel-cmdline)
      set(sources ${examples}/notes/main.cpp ${examples}/notes/notes.cpp)
    else()
      set(modules ivrel-cmdline ivrel-checkrun)
      set(sources ${examples}/checks/notes_checks.cpp ${examples}/notes/notes.cpp)
    endif()
    execute_process(COMMAND ${PKG_CONFIG} --cflags --libs ${modules} OUTPUT_VARIABLE flags
      OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    step("compiling ${program}" ${CXX} ${cxx_flags} ${sources} ${flags} ${linker_flags} -o ${WORK_DIR}/${program})
  endforeach()
  expect_programs(${WORK_DIR})

elseif(WAY STREQUAL "other_compiler")
  set(own_cxx ${CXX})
  set(own_cxx_flags ${CXX_FLAGS})
  set(own_linker_flags ${LINKER_FLAGS})
  # The parent's flags are its compiler's; the other one gets its defaults.
  set(CXX ${OTHER_CXX})
  set(CXX_FLAGS "")
  set(LINKER_FLAGS "")
  build_project(${examples} ${WORK_DIR}/consumer -DIVREL_EXAMPLE_SOURCE=package -DCMAKE_PREFIX_PATH=${PREFIX})
  expect_programs(${WORK_DIR}/consumer)

  # Unoptimised, the quickest to compile: what is checked is that the two link.
  build_project(${SOURCE_DIR} ${WORK_DIR}/ivrel -DCMAKE_BUILD_TYPE= -DIVREL_BUILD_TESTS=OFF -DIVREL_BUILD_BENCH=OFF)
  file(REMOVE_RECURSE ${WORK_DIR}/prefix)
  step("cmake --install" ${CMAKE_COMMAND} --install ${WORK_DIR}/ivrel --prefix ${WORK_DIR}/prefix)
  set(CXX ${own_cxx})
  set(CXX_FLAGS ${own_cxx_flags})
  set(LINKER_FLAGS ${own_linker_flags})
  build_project(${examples} ${WORK_DIR}/own_consumer -DIVREL_EXAMPLE_SOURCE=package
    -DCMAKE_PREFIX_PATH=${WORK_DIR}/prefix)
  expect_programs(${WORK_DIR}/own_consumer)

elseif(WAY STREQUAL "package_version")
  # Same major version, no newer than installed: accepted; anything else refused
  # with CMake's own message naming the package and the version it found.
  file(REMOVE_RECURSE ${WORK_DIR})
  file(WRITE ${WORK_DIR}/probe/CMakeLists.txt
    "cmake_minimum_required(VERSION 3.25)\n"
    "project(probe LANGUAGES CXX)\n"
    "find_package(ivrel \${WANTED} CONFIG REQUIRED)\n")
  string(REPLACE "." "\\." version_pattern "${VERSION}")
  foreach(case IN ITEMS 2.0:no 1.99:no 0.9:no 1.0:yes ${VERSION}:yes)
    string(REPLACE ":" ";" case "${case}")
    list(GET case 0 wanted)
    list(GET case 1 found)
    string(REPLACE "." "\\." wanted_pattern "${wanted}")
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${WORK_DIR}/probe -B ${WORK_DIR}/build-${wanted}
        -G ${GENERATOR} -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM} -DCMAKE_CXX_COMPILER=${CXX}
        -DCMAKE_PREFIX_PATH=${PREFIX} -DWANTED=${wanted}
      RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    string(REGEX REPLACE "[ \n]+" " " flat "${out}")
    if(found STREQUAL "yes" AND NOT status EQUAL 0)
      message(FATAL_ERROR "find_package(ivrel ${wanted}) refused the installed ${VERSION}:\n${out}")
    elseif(found STREQUAL "no" AND (status EQUAL 0 OR NOT flat MATCHES "\"ivrel\".* version \"${wanted_pattern}\".*version: ${version_pattern}"))
      message(FATAL_ERROR "find_package(ivrel ${wanted}) should refuse ${VERSION}, naming both (status ${status}):\n${out}")
    endif()
  endforeach()

elseif(WAY STREQUAL "reinstall")
  set(prefix ${WORK_DIR}/prefix)
  file(REMOVE_RECURSE ${WORK_DIR})
  install_into(${prefix})
  # Stand-ins for an older version: a header and the version file with other
  # contents and a time of their own.
  set(header ${prefix}/${INCLUDEDIR}/ivrel/cmdline/parse.h)
  set(version_file ${prefix}/${CMAKEDIR}/ivrelConfigVersion.cmake)
  file(WRITE ${header} "// parse.h of an older version\n")
  file(WRITE ${version_file} "set(PACKAGE_VERSION 1.8.0)\n")
  install_into(${prefix})
  foreach(pair IN ITEMS
      "${header}|${SOURCE_DIR}/src/cmdline/include/ivrel/cmdline/parse.h"
      "${version_file}|${VERSION_FILE}")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 installed)
    list(GET pair 1 current)
    file(SHA256 ${installed} installed_hash)
    file(SHA256 ${current} current_hash)
    if(NOT installed_hash STREQUAL current_hash)
      message(FATAL_ERROR "the second install left the older ${installed} in place")
    endif()
  endforeach()
  # Everything in the prefix is what this install lists, and the reverse.
  file(STRINGS ${BUILD_DIR}/install_manifest.txt listed)
  file(GLOB_RECURSE present LIST_DIRECTORIES false ${prefix}/*)
  list(SORT listed)
  list(SORT present)
  if(NOT listed STREQUAL present)
    message(FATAL_ERROR "the prefix differs from install_manifest.txt\nlisted:\n${listed}\npresent:\n${present}")
  endif()

else()
  message(FATAL_ERROR "unknown WAY '${WAY}'")
endif()
