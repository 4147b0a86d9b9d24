# _PROG_paths PREFIX: the file names that start with PREFIX into COMPREPLY, each whole, a newline
# in one too. bash's own globbing reads no name as an option, and a wildcard in PREFIX stands for
# itself; a word that starts with ~ goes to compgen, which knows the home folders.
_PROG_paths() {
  local restore f
  if [[ $1 == '~'* ]]; then
    while IFS= read -r f; do COMPREPLY+=("$f"); done < <(compgen -f -- "$1")
    return 0
  fi
  restore=$(shopt -p nullglob)
  shopt -s nullglob
  for f in "$1"*; do COMPREPLY+=("$f"); done
  eval "$restore"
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
  if [[ $value == p ]]; then
    compopt -o filenames 2>/dev/null
    _PROG_paths "$cur"
  elif [[ $value == c* ]]; then
    _PROG_vals "$node" "${value#c}"
  fi
  return 0
}
complete -F _PROG -- '@PROGRAM@'
