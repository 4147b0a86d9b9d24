# The candidates that bash's programmable completion offers at the end of a
# command line, one a line: COMP_WORDS and COMP_CWORD made as bash makes them,
# then the function registered for the program called as bash calls it.
#
#   bash --norc --noprofile complete.bash SHARE PROGRAM LINE [loader]
#
# SHARE is an installed share folder. With "loader", bash-completion's own
# loader finds the script there (through XDG_DATA_DIRS), as it finds those in
# /usr/share; without, SHARE/bash-completion/completions/PROGRAM is sourced in
# a bash without bash-completion.
# Status 3 when bash-completion is missing, 4 when no completion is registered.
share=$1 program=$2 line=$3
if [[ $4 == loader ]]; then
  [[ -r /usr/share/bash-completion/bash_completion ]] || exit 3
  export XDG_DATA_DIRS=$share
  source /usr/share/bash-completion/bash_completion
  __load_completion "$program" || exit 4
else
  source "$share/bash-completion/completions/$program" || exit 4
fi
registered=$(complete -p "$program") || exit 4
[[ $registered =~ -F\ ([^ ]+) ]] || exit 4
function=${BASH_REMATCH[1]}

# Words split at blanks; an = (in COMP_WORDBREAKS) stands as a word of its own,
# with no empty word after it.
COMP_WORDS=()
read -ra words <<< "$line"
[[ $line == *' ' ]] && words+=("")
for word in "${words[@]}"; do
  while [[ $word == *=* ]]; do
    [[ -n ${word%%=*} ]] && COMP_WORDS+=("${word%%=*}")
    COMP_WORDS+=("=")
    word=${word#*=}
  done
  [[ -n $word || ${COMP_WORDS[-1]} != = ]] && COMP_WORDS+=("$word")
done
COMP_CWORD=$(( ${#COMP_WORDS[@]} - 1 ))
COMP_LINE=$line
COMP_POINT=${#line}
COMP_TYPE=9
COMP_KEY=9
COMPREPLY=()
"$function" "$program" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
(( ${#COMPREPLY[@]} )) && printf '%s\n' "${COMPREPLY[@]}"
exit 0
