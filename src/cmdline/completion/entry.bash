# _PROG_paths PREFIX [d|x]: the file names that start with PREFIX into COMPREPLY, each whole, a
# newline in one too; with d only folders, with x only folders and files that may be run. bash's own
# globbing reads no name as an option, and a wildcard in PREFIX stands for itself; a word that starts
# with ~ goes to compgen, which knows the home folders.
_PROG_paths() {
  local restore f
  if [[ $1 == '~'* ]]; then
    while IFS= read -r f; do _PROG_keep "$f" "$2" && COMPREPLY+=("$f"); done < <(compgen -f -- "$1")
    return 0
  fi
  restore=$(shopt -p nullglob)
  shopt -s nullglob
  for f in "$1"*; do _PROG_keep "$f" "$2" && COMPREPLY+=("$f"); done
  eval "$restore"
}
# _PROG_keep PATH [d|x]: whether PATH is of the kind asked for.
_PROG_keep() {
  local path=${1/#\~/$HOME}
  case $2 in
    d) [[ -d $path ]] ;;
    x) [[ -d $path || -x $path ]] ;;
  esac
}
# _PROG_run ARG: the candidates that the program itself gives for the value at the cursor, the ARGth
# argument of the command reached. It is asked in a form that no command line of its takes, with
# nothing to read and a time limit, and its answer is data: each value and its help ended by a NUL,
# then an empty value to say that the answer is whole. Where it fails, hangs or says nothing, nothing
# is offered; without timeout it is not asked.
_PROG_run() {
  local program=${COMP_WORDS[0]} w i
  local -a typed=() answer=()
  type -P timeout >/dev/null || return 0
  program=${program/#\~\//$HOME/}
  # The words before the cursor as typed: bash splits --name=value at the =.
  for w in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
    if [[ -n $_PROG_eqsplit && ${#typed[@]} -gt 0 && ${typed[-1]} == --* && ( $w == = || ${typed[-1]} == *= ) ]]; then
      typed[-1]+=$w
    else
      typed+=("$w")
    fi
  done
  mapfile -d '' answer < <(timeout 1 "$program" --cmdline-complete=bash "$node" "$1" -- "${typed[@]}" "$cur" \
    </dev/null 2>/dev/null)
  (( ${#answer[@]} % 2 == 1 )) && [[ -z ${answer[-1]} ]] || return 0
  for (( i = 0; i + 1 < ${#answer[@]}; i += 2 )); do _PROG_c "${answer[i]}" "${answer[i+1]}"; done
  return 0
}
# bash puts a candidate into the line as it stands, so one is quoted as
# the shell would read it back.
_PROG_add() {
  local quoted
  printf -v quoted '%q' "$1"
  COMPREPLY+=("$quoted")
}
_PROG_c() {
  [[ $1 == "$cur"* ]] && _PROG_add "$1"
  return 0
}
_PROG_o() {
  local c
  for c in $5; do [[ $seen == *" $c "* ]] && return 0; done
  [[ $3 == "$cur"* && ( $2 == 1 || $seen != *" $1 "* ) ]] && _PROG_add "$3"
  return 0
}
_PROG() {
  local cur=${COMP_WORDS[COMP_CWORD]} node pos seen ended mode vk next arg kind pk pl value='' f
  local _PROG_eqsplit=''
  [[ $COMP_WORDBREAKS == *=* ]] && _PROG_eqsplit=1
  COMPREPLY=()
  _PROG_walk "${COMP_WORDS[@]:1:COMP_CWORD-1}"
  if [[ $mode == v || $mode == t ]]; then
    value=$vk
    [[ $mode == v && $cur == = && -n $_PROG_eqsplit ]] && cur=
  elif [[ $mode == h ]]; then
    [[ $node == x ]] || _PROG_subs "$node"
  elif [[ -n $ended ]]; then
    _PROG_pos "$node" "$pos" && value=$pk
  elif [[ $cur == -* ]]; then
    _PROG_opts "$node"
  else
    (( pos == 1 )) && _PROG_subs "$node"
    _PROG_pos "$node" "$pos" && value=$pk
  fi
  # A value completes as its kind says: file names, folders, files that may be run, commands, hosts,
  # users, a choice's values, or what the program gives; nothing for any other (a URL too).
  case $value in
    p | d | x)
      compopt -o filenames 2>/dev/null
      _PROG_paths "$cur" "$value" ;;
    n) while IFS= read -r f; do COMPREPLY+=("$f"); done < <(compgen -c -- "$cur") ;;
    s) while IFS= read -r f; do COMPREPLY+=("$f"); done < <(compgen -A hostname -- "$cur") ;;
    u) while IFS= read -r f; do COMPREPLY+=("$f"); done < <(compgen -u -- "$cur") ;;
    c*) _PROG_vals "$node" "${value#c}" ;;
    r*) _PROG_run "${value#r}" ;;
  esac
  return 0
}
complete -F _PROG -- '@PROGRAM@'
