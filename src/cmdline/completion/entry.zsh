_PROG_c() {
  items+=("${1//:/\\:}${2:+:$2}")
}
_PROG_o() {
  local c
  for c in ${=5}; do [[ $seen == *" $c "* ]] && return 0; done
  [[ $2 == 1 || $seen != *" $1 "* ]] && items+=("${3//:/\\:}${4:+:$4}")
  return 0
}
# _PROG_run ARG: the candidates that the program itself gives for the value at the cursor, asked and
# read as the bash script's _PROG_run does.
_PROG_run() {
  local program=${words[1]} i
  local -a answer
  (( $+commands[timeout] )) || return 0
  program=${program/#\~\//$HOME/}
  answer=("${(@0)"$(timeout 1 "$program" --cmdline-complete=zsh "$node" "$1" -- "${(@)words[2,CURRENT-1]}" "$cur" \
    </dev/null 2>/dev/null)"}")
  # Split at each NUL, a whole answer ends with one empty word more than bash reads.
  (( $#answer % 2 == 0 )) && [[ -z $answer[-1] ]] || return 0
  shift -p answer
  [[ -z $answer[-1] ]] || return 0
  for (( i = 1; i < $#answer; i += 2 )); do _PROG_c "$answer[i]" "$answer[i+1]"; done
  return 0
}
_PROG() {
  local cur=$PREFIX node pos seen ended mode vk next arg kind pk pl value='' tag=commands ret=1
  local -a items
  _PROG_walk "${(@)words[2,CURRENT-1]}"
  if [[ $mode == v || $mode == t ]]; then
    value=$vk
  elif [[ $mode == h ]]; then
    [[ $node == x ]] || _PROG_subs "$node"
  elif [[ -n $ended ]]; then
    _PROG_pos "$node" "$pos" && value=$pk
  elif [[ $cur == --*=* ]]; then
    if _PROG_opt "$node" "${cur%%=*}" && [[ $kind != f && $kind != v ]]; then
      compset -P '*='
      cur=$PREFIX value=$kind
    fi
  elif [[ $cur == -* ]]; then
    tag=options
    _PROG_opts "$node"
  else
    (( pos == 1 )) && _PROG_subs "$node"
    _PROG_pos "$node" "$pos" && value=$pk
  fi
  # A value completes as its kind says, each by zsh's own means; nothing for any other.
  case $value in
    c*) tag=values; _PROG_vals "$node" "${value#c}" ;;
    r*) tag=values; _PROG_run "${value#r}" ;;
  esac
  (( ${#items} )) && _describe -t $tag ${tag%s} items && ret=0
  case $value in
    p) _files && ret=0 ;;
    d) _files -/ && ret=0 ;;
    x) _files -g '*(-*)' && ret=0 ;;
    n) _command_names -e && ret=0 ;;
    s) _hosts && ret=0 ;;
    u) _users && ret=0 ;;
    l) _urls && ret=0 ;;
  esac
  return ret
}
# Autoloaded from fpath, the file is the function's body; sourced, it registers the function.
if [[ $funcstack[1] == _PROG ]]; then
  _PROG "$@"
else
  compdef _PROG '@PROGRAM@'
fi
