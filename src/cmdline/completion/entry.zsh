_PROG_c() {
  items+=("${1//:/\\:}${2:+:$2}")
}
_PROG_o() {
  local c
  for c in ${=5}; do [[ $seen == *" $c "* ]] && return 0; done
  [[ $2 == 1 || $seen != *" $1 "* ]] && items+=("${3//:/\\:}${4:+:$4}")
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
    if _PROG_opt "$node" "${cur%%=*}" && [[ $kind == p || $kind == c* ]]; then
      compset -P '*='
      value=$kind
    fi
  elif [[ $cur == -* ]]; then
    tag=options
    _PROG_opts "$node"
  else
    (( pos == 1 )) && _PROG_subs "$node"
    _PROG_pos "$node" "$pos" && value=$pk
  fi
  if [[ $value == c* ]]; then
    tag=values
    _PROG_vals "$node" "${value#c}"
  fi
  (( ${#items} )) && _describe -t $tag ${tag%s} items && ret=0
  [[ $value == p ]] && _files && ret=0
  return ret
}
# Autoloaded from fpath, the file is the function's body; sourced, it registers the function.
if [[ $funcstack[1] == _PROG ]]; then
  _PROG "$@"
else
  compdef _PROG '@PROGRAM@'
fi
