# The candidates that zsh's completion system offers at the end of a command
# line, through a real line editor in a pseudo-terminal: each one the
# completion functions hand to compadd, as "name<TAB>description" on a line of
# its own in OUTPUT. The completion for the program is found in FPATH_DIR by
# compinit, as a zsh whose fpath holds Debian's vendor-completions finds it.
# compinit keeps what it found in OUTPUT.zcompdump, as zsh keeps ~/.zcompdump,
# so that the runs after the first skip reading every completion function.
#
#   zsh -f complete.zsh FPATH_DIR OUTPUT LINE
# Status 0 once the completion has run; 3 without the zpty module; 4 when the
# line editor never got ready or never finished.
zmodload zsh/zpty || exit 3
local fpath_dir=$1 output=$2 line=$3
local dump=${output}.zcompdump
local setup=${output}.setup.zsh
: >| $output

# The session's own setup. compadd is wrapped: calls that only fill arrays
# (-O, -A, -D) pass through; others record the words that match what is typed
# (compadd -A computes that), each with its description (-d), then add them.
cat >| $setup <<SETUP
PS1='' RPS1=''
# Wide enough that no description is cut to fit.
stty columns 1000
fpath=(${(q)fpath_dir} \$fpath)
autoload -Uz compinit && compinit -u -d ${(q)dump}
capture_output=${(q)output}
compadd() {
  if (( \${@[(I)-[OAD]]} )); then
    builtin compadd "\$@"
    return
  fi
  local -a hits descriptions
  local at=\${@[(i)-d]}
  if (( at < \$# )); then
    local name=\${@[at+1]}
    if [[ \$name == \(* ]]; then eval "descriptions=\$name"; else descriptions=("\${(@P)name}"); fi
  fi
  builtin compadd -A hits -D descriptions "\$@"
  local i description
  for (( i = 1; i <= \$#hits; i++ )); do
    # A description is shown as "name  -- text"; the text is what is recorded.
    description=\$descriptions[i]
    [[ \$description == *' -- '* ]] && description=\${description#* -- } || description=
    # The words come quoted as they would be inserted (a\\ b); recorded as they are meant, a line
    # break or a tab in one written \n or \t.
    local word=\${(Q)hits[i]}
    word=\${\${word//\$'\n'/\\\\n}//\$'\t'/\\\\t}
    print -r -- "\$word"\$'\t'"\$description" >> \$capture_output
  done
  builtin compadd "\$@"
}
bindkey '^I' complete-word
# Grouped, matches of one description show it on a line apart; one each here.
zstyle ':completion:*' list-grouped false
finish() { exit 0 }
comppostfuncs=(finish)
print -r -- 'setup-'done
SETUP

zpty session zsh -f -i
zpty -w session "source ${(q)setup}"
local chunk seen=
# The marker is printed split in the typed line, so only the run of the setup shows it whole.
for (( tries = 0; tries < 200; tries++ )); do
  zpty -r -t session chunk 2>/dev/null || { sleep 0.05; continue; }
  if [[ $chunk == *setup-done* ]]; then seen=1; break; fi
done
[[ -n $seen ]] || { zpty -d session; exit 4 }
zpty -w -n session "$line"$'\t'
# The session exits after the completion; its output is read to the end.
for (( tries = 0; tries < 200; tries++ )); do
  zpty -r -t session chunk 2>/dev/null && continue
  zpty -t session 2>/dev/null || { zpty -d session 2>/dev/null; rm -f $setup; exit 0 }
  sleep 0.05
done
zpty -d session
exit 4
