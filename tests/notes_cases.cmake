# Included by examples_run.cmake: the `notes` example run as a process, each
# case's status, standard output and standard error compared exactly. Help
# texts are golden files in tests/golden/notes, read from the source tree so
# that a changed help shows up as a difference against the committed file.

# Runs PROGRAM with the words after ARGS; OUT and ERR are exact texts,
# OUT_FILE names a golden file for standard output, ERR_FILE one for standard
# error. A stream given neither must stay empty. Failures are collected in
# `notes_failures` so that one run names every case that differs.
function(notes_case program golden_dir name)
  cmake_parse_arguments(PARSE_ARGV 3 case "" "STATUS;OUT;ERR;OUT_FILE;ERR_FILE" "ARGS")
  foreach(stream IN ITEMS OUT ERR)
    set(expect_${stream} "${case_${stream}}")
    if(case_${stream}_FILE)
      file(READ ${golden_dir}/${case_${stream}_FILE} expect_${stream})
    endif()
  endforeach()
  execute_process(COMMAND ${program} ${case_ARGS}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status STREQUAL case_STATUS OR NOT out STREQUAL expect_OUT OR NOT err STREQUAL expect_ERR)
    list(JOIN case_ARGS " " shown)
    string(APPEND notes_failures "\n[${name}] notes ${shown}\nstatus ${status}, expected ${case_STATUS}\n"
      "--- stdout ---\n${out}--- expected ---\n${expect_OUT}"
      "--- stderr ---\n${err}--- expected ---\n${expect_ERR}--- end ---\n")
    set(notes_failures "${notes_failures}" PARENT_SCOPE)
  endif()
endfunction()

function(expect_notes_cases program golden_dir)
  set(notes_failures "")
  set(hint "\nFor more information, try '--help'.\n")
  set(usage_root "\nUsage: notes <COMMAND>\n${hint}")
  set(usage_add "\nUsage: notes add [OPTIONS] <TEXT>...\n${hint}")
  set(usage_list "\nUsage: notes list [OPTIONS]\n${hint}")
  set(usage_rm "\nUsage: notes rm <ID>\n${hint}")
  string(ASCII 255 bad_byte)

  # Asked for: standard output, status 0, the same text however it is asked.
  foreach(words IN ITEMS --help -h help)
    notes_case(${program} ${golden_dir} help ARGS ${words} STATUS 0 OUT_FILE help.txt)
  endforeach()
  notes_case(${program} ${golden_dir} help_add ARGS help add STATUS 0 OUT_FILE help_add.txt)
  notes_case(${program} ${golden_dir} help_add ARGS add --help STATUS 0 OUT_FILE help_add.txt)
  foreach(words IN ITEMS -V --version)
    notes_case(${program} ${golden_dir} version ARGS ${words} STATUS 0 OUT "notes 0.1.0\n")
  endforeach()
  # Nothing typed: the same help, but as a failure.
  notes_case(${program} ${golden_dir} no_input STATUS 2 ERR_FILE help.txt)

  notes_case(${program} ${golden_dir} add_words ARGS add buy oat milk STATUS 0
    OUT "add: text=\"buy oat milk\" tags=[] pin=false\n")
  notes_case(${program} ${golden_dir} add_tags ARGS add milk --tag home --tag shop STATUS 0
    OUT "add: text=\"milk\" tags=[home,shop] pin=false\n")
  notes_case(${program} ${golden_dir} add_pin ARGS add --pin milk STATUS 0
    OUT "add: text=\"milk\" tags=[] pin=true\n")
  notes_case(${program} ${golden_dir} list_limit ARGS list --limit 10 STATUS 0 OUT "list: limit=10\n")
  # Decimal only, and a leading zero is just a digit: not octal.
  notes_case(${program} ${golden_dir} list_leading_zero ARGS list --limit 010 STATUS 0
    OUT "list: limit=10\n")
  notes_case(${program} ${golden_dir} list_hex ARGS list --limit 0x10 STATUS 2
    ERR "error: invalid value '0x10' for '--limit <N>': only decimal digits are allowed\n${usage_list}")
  notes_case(${program} ${golden_dir} list_u32_overflow ARGS list --limit 4294967296 STATUS 2
    ERR "error: invalid value '4294967296' for '--limit <N>': the number is larger than 4294967295\n${usage_list}")
  notes_case(${program} ${golden_dir} list_u32_largest ARGS list --limit 4294967295 STATUS 0
    OUT "list: limit=4294967295\n")
  notes_case(${program} ${golden_dir} rm_u64_overflow ARGS rm 18446744073709551616 STATUS 2
    ERR "error: invalid value '18446744073709551616' for '<ID>': the number is larger than 18446744073709551615\n${usage_rm}")
  notes_case(${program} ${golden_dir} rm_without_id ARGS rm STATUS 2
    ERR "error: the following required argument was not provided:\n  <ID>\n${usage_rm}")
  notes_case(${program} ${golden_dir} unknown_option ARGS list --lmit 3 STATUS 2
    ERR "error: unexpected argument '--lmit' found\n\n  tip: a similar argument exists: '--limit'\n${usage_list}")
  notes_case(${program} ${golden_dir} unknown_subcommand ARGS lst STATUS 2
    ERR "error: unrecognized subcommand 'lst'\n\n  tip: a similar subcommand exists: 'list'\n${usage_root}")
  # The position counts the program's name as 0; the usage is the command reached.
  notes_case(${program} ${golden_dir} invalid_utf8 ARGS add "${bad_byte}" STATUS 2
    ERR "error: invalid UTF-8 was detected in argument 2\n${usage_add}")
  # Only subcommands with a version answer -V.
  notes_case(${program} ${golden_dir} version_on_subcommand ARGS add -V STATUS 2
    ERR "error: unexpected argument '-V' found\n\n  tip: to pass '-V' as a value, use '-- -V'\n${usage_add}")

  if(notes_failures)
    message(FATAL_ERROR "${program} differs:${notes_failures}")
  endif()
endfunction()
