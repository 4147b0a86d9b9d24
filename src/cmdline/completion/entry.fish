# The file names that start with PREFIX, a folder's with '/' after it. fish's own globbing runs
# no program, so no name is read as an option, and a wildcard in PREFIX stands for itself.
function __PROG_paths --argument-names prefix
    set -l home
    if test "$prefix" = '~'; or string match -q -- '~/*' "$prefix"
        set home ~
        set prefix (string replace -- '~' $home "$prefix")
    end
    # Quoted, an empty word is still a word, and its wildcards stay themselves.
    for path in "$prefix"*
        test -d "$path"; and set path "$path/"
        set -q home[1]; and set path (string replace -- $home '~' "$path")
        printf '%s\n' "$path"
    end
end
# Prints the candidates for a value of KIND (see the bash script) that starts with TYPED, each by
# fish's own means, the words before it being WORDS; nothing for any other kind (a URL too).
function __PROG_value --argument-names kind node typed
    switch $kind
        case p
            __PROG_paths $typed
        case d x
            for path in (__PROG_paths $typed)
                set -l real (string replace -r -- '^~' $HOME $path)
                if test -d $real; or begin; test $kind = x; and test -x $real; end
                    printf '%s\n' $path
                end
            end
        case n
            # Escaped, the word stays one word: a command name, whose completion runs nothing.
            string match -q -- '-*' $typed; or complete -C (string escape -- $typed)
        case s
            __fish_print_hostnames | __PROG_starting $typed
        case u
            __fish_complete_users | __PROG_starting $typed
        case 'c*'
            __PROG_vals $node (string sub -s 2 -- $kind) | __PROG_starting $typed
        case 'r*'
            __PROG_run $node (string sub -s 2 -- $kind) $typed $argv[4..-1]
    end
end
# The candidates that the program itself gives for the value at the cursor, the ARGth argument of the
# command NODE: asked and read as the bash script's _PROG_run does, one a line with its help.
function __PROG_run --argument-names node arg typed
    command -q timeout; or return 0
    set -l program (string replace -r -- '^~/' $HOME/ (commandline -opc)[1])
    set -l answer (timeout 1 $program --cmdline-complete=fish $node $arg -- $argv[4..-1] $typed </dev/null 2>/dev/null | string split0)
    test (math (count $answer) % 2) -eq 1; and test -z "$answer[-1]"; or return 0
    for i in (seq 1 2 (math (count $answer) - 1))
        printf '%s\t%s\n' $answer[$i] $answer[(math $i + 1)]
    end
end
# Passes on the lines that start with PREFIX: fish would otherwise offer names
# and descriptions that merely contain the word typed, such as a command whose
# about text names an alias.
function __PROG_starting --argument-names prefix
    set -l length (string length -- $prefix)
    while read -l line
        test (string sub -l $length -- $line) = "$prefix"; and printf '%s\n' $line
    end
end
# Reads the words before the cursor as the parser does (see the bash script's
# walk), then prints the candidates for the word at the cursor.
function __PROG_complete
    set -l words (commandline -opc)
    set -e words[1]
    set -l cur (commandline -ct)
    set -l node 0
    set -l pos 1
    set -l seen
    set -l ended
    set -l mode
    set -l vk
    set -l next
    set -l info
    for w in $words
        # A list passed on takes every word from its position on.
        if test -z "$mode"; and set info (__PROG_pos $node $pos); and test $info[2] = o
            set mode t
            set vk $info[1]
        end
        switch "$mode"
            case v
                set mode
                continue
            case h
                if test "$node" != x; and set next (__PROG_sub $node $w); and test "$next" != h
                    set node $next
                else
                    set node x
                end
                continue
            case t
                continue
        end
        if test -z "$ended"
            if test "$w" = --
                set ended 1
                continue
            else if string match -q -- '--*' $w
                if set info (__PROG_opt $node (string replace -r -- '=.*' '' $w))
                    set -a seen $info[1]
                    if test $info[2] != f; and not string match -q -- '*=*' $w
                        set mode v
                        set vk $info[2]
                    end
                end
                continue
            else if string match -q -- '-?*' $w
                # A cluster of short options; the first that takes a value takes the rest of the word.
                set -l chars (string split '' -- (string sub -s 2 -- $w))
                set -l i 1
                while test $i -le (count $chars)
                    set info (__PROG_opt $node -$chars[$i]); or break
                    set -a seen $info[1]
                    if test $info[2] != f
                        if test $i -eq (count $chars)
                            set mode v
                            set vk $info[2]
                        end
                        break
                    end
                    set i (math $i + 1)
                end
                continue
            end
            if test $pos -eq 1; and set next (__PROG_sub $node $w)
                if test "$next" = h
                    set mode h
                else
                    set node $next
                    set seen
                end
                continue
            end
        end
        if set info (__PROG_pos $node $pos)
            if test $info[2] = t
                set mode t
                set vk $info[1]
            end
            test $info[2] != -; and continue
        end
        set pos (math $pos + 1)
    end
    if test -z "$mode"; and set info (__PROG_pos $node $pos); and test $info[2] = o
        set mode t
        set vk $info[1]
    end

    set -l value
    if test "$mode" = v; or test "$mode" = t
        set value $vk
    else if test "$mode" = h
        test "$node" != x; and __PROG_subs $node | __PROG_starting $cur
    else if test -n "$ended"
        set info (__PROG_pos $node $pos); and set value $info[1]
    else if string match -q -- '--*=*' $cur
        if set info (__PROG_opt $node (string replace -r -- '=.*' '' $cur)); and test $info[2] != f
            set -l prefix (string replace -r -- '=.*' '=' $cur)
            for candidate in (__PROG_value $info[2] $node (string replace -r -- '^[^=]*=' '' $cur) $words)
                printf '%s%s\n' $prefix $candidate
            end
        end
    else if string match -q -- '-*' $cur
        __PROG_opts $node $seen | __PROG_starting $cur
    else
        test $pos -eq 1; and __PROG_subs $node | __PROG_starting $cur
        set info (__PROG_pos $node $pos); and set value $info[1]
    end
    test -n "$value"; and __PROG_value $value $node $cur $words
    return 0
end
complete -c '@PROGRAM@' -e
complete -c '@PROGRAM@' -f -a '(__PROG_complete)'
