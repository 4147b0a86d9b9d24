# The candidates that fish offers at the end of a command line, as
# "name<TAB>description" lines, from `complete -C`.
#
#   fish complete.fish PROGRAM LINE [SCRIPT]
#
# Without SCRIPT, the completion is autoloaded from wherever
# fish_complete_path finds it (the caller sets XDG_DATA_DIRS to an installed
# share folder, and PATH to hold the program: fish loads completions for
# commands that exist only); with SCRIPT, that script is sourced.
# Status 4 when no completion for PROGRAM was loaded.
set -l program $argv[1]
set -q argv[3]; and source $argv[3]
complete -C $argv[2]
complete -c $program | string match -q -- '*-a*'; or exit 4
