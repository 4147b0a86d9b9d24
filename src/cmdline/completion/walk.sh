# Reads the words between the program's name and the cursor as the parser does,
# into node (the command reached; x when the words after help name none), pos
# (the next position), seen (the options given, by number), ended (after --),
# mode (v: the cursor is at an option's value, h: at a name after help, t: in
# a trailing list) and vk (that value's kind).
_PROG_walk() {
  local w rest c eq=''
  node=0 pos=1 seen=' ' ended='' mode='' vk=''
  for w in "$@"; do
    # A list passed on takes every word from its position on.
    [[ -z $mode ]] && _PROG_pos "$node" "$pos" && [[ $pl == o ]] && mode=t vk=$pk
    case $mode in
      v)
        # bash splits --name=value at the =, which is no value of its own.
        if [[ -n $_PROG_eqsplit && -z $eq && $w == = ]]; then eq=1; continue; fi
        mode='' eq=''
        continue ;;
      h)
        if [[ $node != x ]] && _PROG_sub "$node" "$w" && [[ $next != h ]]; then node=$next; else node=x; fi
        continue ;;
      t) continue ;;
    esac
    if [[ -z $ended ]]; then
      case $w in
        --) ended=1; continue ;;
        --*=*) _PROG_opt "$node" "${w%%=*}" && seen+="$arg "; continue ;;
        --*)
          if _PROG_opt "$node" "$w"; then
            seen+="$arg "
            [[ $kind == f ]] || mode=v vk=$kind
          fi
          continue ;;
        -?*)
          # A cluster of short options; the first that takes a value takes the rest of the word.
          rest=${w#-}
          while [[ -n $rest ]]; do
            c=${rest:0:1} rest=${rest:1}
            _PROG_opt "$node" "-$c" || break
            seen+="$arg "
            if [[ $kind != f ]]; then
              [[ -z $rest ]] && mode=v vk=$kind
              break
            fi
          done
          continue ;;
      esac
      if (( pos == 1 )) && _PROG_sub "$node" "$w"; then
        if [[ $next == h ]]; then mode=h; else node=$next seen=' '; fi
        continue
      fi
    fi
    if _PROG_pos "$node" "$pos"; then
      [[ $pl == t ]] && mode=t vk=$pk
      [[ -n $pl ]] && continue
    fi
    (( pos += 1 ))
  done
  [[ -z $mode ]] && _PROG_pos "$node" "$pos" && [[ $pl == o ]] && mode=t vk=$pk
  return 0
}
