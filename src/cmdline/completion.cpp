// Completion scripts: the tree flattened into numbered commands, written as
// case tables that a walk over the typed words reads, as matching would.
// bash and zsh share the tables and the walk; fish has its own syntax.
#include "ivrel/cmdline/completion.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "internal/wording.h"
#include "ivrel/cmdline/builtins.h"

namespace cmdline {
namespace {

// Kinds as the scripts spell them: an option without a value, with one, with a
// file name, with one of its choices ("c" and the argument's number); a list's shape.
constexpr std::string_view kNoValue = "f";
constexpr std::string_view kValue = "v";
constexpr std::string_view kPath = "p";
constexpr std::string_view kHelpTarget = "h";  // the built-in help subcommand, in `sub` tables

struct OptionEntry {
  std::size_t arg = 0;  // its place among the command's arguments: the key of "given"
  std::string word;     // "--name" or "-n"
  std::string kind;
  bool repeatable = false;
  std::string help;
  std::vector<std::size_t> conflicts;  // the places of the arguments it cannot be given with
};

struct PositionalEntry {
  std::uint16_t index = 0;
  std::string kind;
  std::string_view list;  // empty, "m" (a list), "t" (a trailing list), "o" (a list passed on)
};

struct Node {
  std::vector<std::pair<std::string_view, std::string>> words;  // name or alias -> node or "h"
  std::vector<std::pair<std::string_view, std::string_view>> shown;  // name, about
  std::vector<OptionEntry> options;
  std::vector<PositionalEntry> positionals;
  std::vector<std::pair<std::size_t, const Arg*>> choices;  // the argument's number, and it
};

// The places of the declared arguments that `command.args[at]` cannot be given with: either way round
// through conflicts_with, or a fellow member of a group whose members exclude each other.
std::vector<std::size_t> conflicting(const Command& command, std::size_t at) {
  const Arg& arg = command.args[at];
  const auto member = [](const ArgGroup& group, std::string_view id) {
    return std::find(group.members.begin(), group.members.end(), id) != group.members.end();
  };
  std::vector<std::size_t> out;
  for (std::size_t other = 0; other < command.args.size(); ++other) {
    if (other == at) continue;
    const Arg& candidate = command.args[other];
    bool excluded =
        std::find(arg.conflicts_with.begin(), arg.conflicts_with.end(), candidate.id) != arg.conflicts_with.end() ||
        std::find(candidate.conflicts_with.begin(), candidate.conflicts_with.end(), arg.id) !=
            candidate.conflicts_with.end();
    for (const ArgGroup& group : command.groups) {
      excluded = excluded || (!group.multiple && member(group, arg.id) && member(group, candidate.id));
    }
    if (excluded) out.push_back(other);
  }
  return out;
}

// What zsh and fish show beside an option: its help, and a number's range, which no offered value shows.
std::string option_help(const Arg& arg) {
  std::string out(arg.help);
  if (arg.has_range) {
    if (!out.empty()) out += ' ';
    out += "[range: " + internal::range_text(arg) + ']';
  }
  return out;
}

std::string value_kind(const Arg& arg, std::size_t at) {
  if (!arg.takes_value()) return std::string(kNoValue);
  if (arg.value_type() == ValueType::choice) return "c" + std::to_string(at);
  return std::string(arg.value_type() == ValueType::path ? kPath : kValue);
}

// Depth first, so that node 0 is the root; every subcommand gets a node, hidden ones too,
// since a hidden command typed in full completes its own options, and the global ones of the
// commands above it (`ancestors`), which follow its own in the numbering.
std::size_t flatten(const Command& command, std::vector<const Command*>& ancestors, std::vector<Node>& nodes) {
  const std::size_t id = nodes.size();
  nodes.emplace_back();
  std::size_t at = 0;
  for (const Arg* taken : internal::arguments_taken(command, ancestors)) {
    const Arg& arg = *taken;
    if (arg.takes_value() && arg.value_type() == ValueType::choice) nodes[id].choices.emplace_back(at, &arg);
    if (arg.is_positional()) {
      nodes[id].positionals.push_back(
          {arg.index, value_kind(arg, at), !arg.multiple ? "" : arg.passed_on ? "o" : arg.trailing ? "t" : "m"});
    } else {
      // Either form of a negatable flag may follow the other, the last one winning.
      const bool repeatable = arg.action == Action::append || arg.is_count() || arg.negatable;
      const std::vector<std::size_t> conflicts =
          at < command.args.size() ? conflicting(command, at) : std::vector<std::size_t>();
      if (!arg.long_name.empty()) {
        nodes[id].options.push_back(
            {at, internal::long_option(arg.long_name), value_kind(arg, at), repeatable, option_help(arg), conflicts});
      }
      if (arg.negatable) {
        nodes[id].options.push_back({at, internal::long_option("no-" + std::string(arg.long_name)),
                                     value_kind(arg, at), repeatable, option_help(arg), conflicts});
      }
      if (arg.short_name != '\0') {
        nodes[id].options.push_back(
            {at, internal::short_option(arg.short_name), value_kind(arg, at), repeatable, option_help(arg), conflicts});
      }
    }
    ++at;
  }
  ancestors.push_back(&command);
  for (const Command& sub : subcommands(command)) {
    std::string target(kHelpTarget);
    if (&sub != &help_command) target = std::to_string(flatten(sub, ancestors, nodes));
    nodes[id].words.emplace_back(sub.name, target);
    for (const std::string_view alias : sub.aliases) nodes[id].words.emplace_back(alias, target);
    if (!sub.hidden) nodes[id].shown.emplace_back(sub.name, sub.about);
  }
  ancestors.pop_back();
  return id;
}

std::vector<Node> flattened(const Command& root) {
  std::vector<Node> nodes;
  std::vector<const Command*> ancestors;
  flatten(root, ancestors, nodes);
  return nodes;
}

// A text in POSIX single quotes, which both bash and zsh read literally. A shell string
// cannot hold NUL, so it is left out.
std::string sh_quoted(std::string_view text) {
  std::string out = "'";
  for (const char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else if (c != '\0') {
      out += c;
    }
  }
  return out + "'";
}

// fish's single quotes escape only the backslash and the quote.
std::string fish_quoted(std::string_view text) {
  std::string out = "'";
  for (const char c : text) {
    if (c == '\'' || c == '\\') out += '\\';
    if (c != '\0') out += c;
  }
  return out + "'";
}

// A description shown beside a name stays on its line.
std::string one_line(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) c = ' ';
  }
  return out;
}

// A shell function name from the program's name.
std::string identifier(std::string_view program) {
  std::string out;
  for (const char c : program) {
    const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    out += word ? c : '_';
  }
  return out;
}

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// --- bash and zsh ---

// The tables as functions: `sub` and `opt` look a word up, `pos` a position, each setting the
// caller's variables; `subs` and `opts` hand each candidate to the collector `_c` or `_o`,
// which each shell defines its own way.
std::string sh_tables(const std::vector<Node>& nodes, std::string_view fn) {
  std::string out;
  const std::string f(fn);
  out += "# " + f + "_sub NODE WORD: sets next to the node WORD selects (h: help).\n";
  out += f + "_sub() {\n  case \"$1 $2\" in\n";
  for (std::size_t id = 0; id < nodes.size(); ++id) {
    for (const auto& [word, target] : nodes[id].words) {
      out += "    " + sh_quoted(std::to_string(id) + ' ' + std::string(word)) + ") next=" + target + " ;;\n";
    }
  }
  out += "    *) return 1 ;;\n  esac\n}\n";

  out += "# " + f + "_opt NODE WORD: sets arg to the option's number and kind to f, v, p or cARG.\n";
  out += f + "_opt() {\n  case \"$1 $2\" in\n";
  for (std::size_t id = 0; id < nodes.size(); ++id) {
    for (const OptionEntry& option : nodes[id].options) {
      out += "    " + sh_quoted(std::to_string(id) + ' ' + option.word) + ") arg=" + std::to_string(option.arg) +
             " kind=" + option.kind + " ;;\n";
    }
  }
  out += "    *) return 1 ;;\n  esac\n}\n";

  out += "# " + f + "_pos NODE POSITION: sets pk (v, p or cARG) and pl (empty, m: a list, t: a trailing list, o: passed on).\n";
  out += f + "_pos() {\n  case \"$1 $2\" in\n";
  for (std::size_t id = 0; id < nodes.size(); ++id) {
    for (const PositionalEntry& positional : nodes[id].positionals) {
      out += "    '" + std::to_string(id) + ' ' + std::to_string(positional.index) + "') pk=" + positional.kind +
             " pl=" + std::string(positional.list) + " ;;\n";
    }
  }
  out += "    *) return 1 ;;\n  esac\n}\n";

  out += f + "_subs() {\n  case $1 in\n";
  for (std::size_t id = 0; id < nodes.size(); ++id) {
    if (nodes[id].shown.empty()) continue;
    out += "    " + std::to_string(id) + ")\n";
    for (const auto& [name, about] : nodes[id].shown) {
      out += "      " + f + "_c " + sh_quoted(name) + ' ' + sh_quoted(one_line(about)) + '\n';
    }
    out += "      ;;\n";
  }
  out += "  esac\n}\n";

  out += "# " + f + "_vals NODE ARG: each possible value of the argument as NAME HELP.\n";
  out += f + "_vals() {\n  case \"$1 $2\" in\n";
  for (std::size_t id = 0; id < nodes.size(); ++id) {
    for (const auto& [at, arg] : nodes[id].choices) {
      out += "    '" + std::to_string(id) + ' ' + std::to_string(at) + "')\n";
      for (const Choice& choice : arg->choices) {
        out += "      " + f + "_c " + sh_quoted(choice.name) + ' ' + sh_quoted(one_line(choice.help)) + '\n';
      }
      out += "      ;;\n";
    }
  }
  out += "  esac\n}\n";

  out += "# " + f + "_opts NODE: each option as ARG REPEATABLE WORD HELP [CONFLICTING ARGS].\n";
  out += f + "_opts() {\n  case $1 in\n";
  for (std::size_t id = 0; id < nodes.size(); ++id) {
    if (nodes[id].options.empty()) continue;
    out += "    " + std::to_string(id) + ")\n";
    for (const OptionEntry& option : nodes[id].options) {
      out += "      " + f + "_o " + std::to_string(option.arg) + (option.repeatable ? " 1 " : " 0 ") +
             sh_quoted(option.word) + ' ' + sh_quoted(one_line(option.help));
      for (std::size_t i = 0; i < option.conflicts.size(); ++i) {
        out += (i == 0 ? " '" : " ") + std::to_string(option.conflicts[i]);
      }
      out += option.conflicts.empty() ? "\n" : "'\n";
    }
    out += "      ;;\n";
  }
  out += "  esac\n}\n";
  return out;
}

// The words between the program's name and the cursor, read as matching reads them.
constexpr std::string_view kShWalk = R"(# Reads the words between the program's name and the cursor as the parser does,
# into node (the command reached; x when the words after help name none), pos
# (the next position), seen (the options given, by number), ended (after --),
# mode (v: the cursor is at an option's value, h: at a name after help, t: in
# a trailing list) and vk (that value's kind).
@F@_walk() {
  local w rest c eq=
  node=0 pos=1 seen=' ' ended= mode= vk=
  for w in "$@"; do
    # A list passed on takes every word from its position on.
    [[ -z $mode ]] && @F@_pos "$node" "$pos" && [[ $pl == o ]] && mode=t vk=$pk
    case $mode in
      v)
        # bash splits --name=value at the =, which is no value of its own.
        if [[ -n $@F@_eqsplit && -z $eq && $w == = ]]; then eq=1; continue; fi
        mode= eq=
        continue ;;
      h)
        if [[ $node != x ]] && @F@_sub "$node" "$w" && [[ $next != h ]]; then node=$next; else node=x; fi
        continue ;;
      t) continue ;;
    esac
    if [[ -z $ended ]]; then
      case $w in
        --) ended=1; continue ;;
        --*=*) @F@_opt "$node" "${w%%=*}" && seen+="$arg "; continue ;;
        --*)
          if @F@_opt "$node" "$w"; then
            seen+="$arg "
            [[ $kind == f ]] || mode=v vk=$kind
          fi
          continue ;;
        -?*)
          # A cluster of short options; the first that takes a value takes the rest of the word.
          rest=${w#-}
          while [[ -n $rest ]]; do
            c=${rest:0:1} rest=${rest:1}
            @F@_opt "$node" "-$c" || break
            seen+="$arg "
            if [[ $kind != f ]]; then
              [[ -z $rest ]] && mode=v vk=$kind
              break
            fi
          done
          continue ;;
      esac
      if (( pos == 1 )) && @F@_sub "$node" "$w"; then
        if [[ $next == h ]]; then mode=h; else node=$next seen=' '; fi
        continue
      fi
    fi
    if @F@_pos "$node" "$pos"; then
      [[ $pl == t ]] && mode=t vk=$pk
      [[ -n $pl ]] && continue
    fi
    (( pos += 1 ))
  done
  [[ -z $mode ]] && @F@_pos "$node" "$pos" && [[ $pl == o ]] && mode=t vk=$pk
  return 0
}
)";

constexpr std::string_view kBashEntry = R"(# @F@_paths PREFIX: the file names that start with PREFIX into COMPREPLY, each whole, a newline
# in one too. bash's own globbing reads no name as an option, and a wildcard in PREFIX stands for
# itself; a word that starts with ~ goes to compgen, which knows the home folders.
@F@_paths() {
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
@F@_add() {
  local quoted
  printf -v quoted '%q' "$1"
  COMPREPLY+=("$quoted")
}
@F@_c() {
  [[ $1 == "$cur"* ]] && @F@_add "$1"
  return 0
}
@F@_o() {
  local c
  for c in $5; do [[ $seen == *" $c "* ]] && return 0; done
  [[ $3 == "$cur"* && ( $2 == 1 || $seen != *" $1 "* ) ]] && @F@_add "$3"
  return 0
}
@F@() {
  local cur=${COMP_WORDS[COMP_CWORD]} node pos seen ended mode vk next arg kind pk pl value= f
  local @F@_eqsplit=
  [[ $COMP_WORDBREAKS == *=* ]] && @F@_eqsplit=1
  COMPREPLY=()
  @F@_walk "${COMP_WORDS[@]:1:COMP_CWORD-1}"
  if [[ $mode == v || $mode == t ]]; then
    value=$vk
    [[ $mode == v && $cur == = && -n $@F@_eqsplit ]] && cur=
  elif [[ $mode == h ]]; then
    [[ $node == x ]] || @F@_subs "$node"
  elif [[ -n $ended ]]; then
    @F@_pos "$node" "$pos" && value=$pk
  elif [[ $cur == -* ]]; then
    @F@_opts "$node"
  else
    (( pos == 1 )) && @F@_subs "$node"
    @F@_pos "$node" "$pos" && value=$pk
  fi
  if [[ $value == p ]]; then
    compopt -o filenames 2>/dev/null
    @F@_paths "$cur"
  elif [[ $value == c* ]]; then
    @F@_vals "$node" "${value#c}"
  fi
  return 0
}
complete -F @F@ -- @P@
)";

constexpr std::string_view kZshEntry = R"(@F@_c() {
  items+=("${1//:/\\:}${2:+:$2}")
}
@F@_o() {
  local c
  for c in ${=5}; do [[ $seen == *" $c "* ]] && return 0; done
  [[ $2 == 1 || $seen != *" $1 "* ]] && items+=("${3//:/\\:}${4:+:$4}")
  return 0
}
@F@() {
  local cur=$PREFIX node pos seen ended mode vk next arg kind pk pl value= tag=commands ret=1
  local -a items
  @F@_walk "${(@)words[2,CURRENT-1]}"
  if [[ $mode == v || $mode == t ]]; then
    value=$vk
  elif [[ $mode == h ]]; then
    [[ $node == x ]] || @F@_subs "$node"
  elif [[ -n $ended ]]; then
    @F@_pos "$node" "$pos" && value=$pk
  elif [[ $cur == --*=* ]]; then
    if @F@_opt "$node" "${cur%%=*}" && [[ $kind == p || $kind == c* ]]; then
      compset -P '*='
      value=$kind
    fi
  elif [[ $cur == -* ]]; then
    tag=options
    @F@_opts "$node"
  else
    (( pos == 1 )) && @F@_subs "$node"
    @F@_pos "$node" "$pos" && value=$pk
  fi
  if [[ $value == c* ]]; then
    tag=values
    @F@_vals "$node" "${value#c}"
  fi
  (( ${#items} )) && _describe -t $tag ${tag%s} items && ret=0
  [[ $value == p ]] && _files && ret=0
  return ret
}
# Autoloaded from fpath, the file is the function's body; sourced, it registers the function.
if [[ $funcstack[1] == @F@ ]]; then
  @F@ "$@"
else
  compdef @F@ @P@
fi
)";

std::string from_template(std::string_view text, std::string_view fn, std::string_view program) {
  std::string out(text);
  replace_all(out, "@F@", fn);
  replace_all(out, "@P@", program);
  return out;
}

std::string bash_script(const Command& root, std::string_view program) {
  const std::string fn = "_" + identifier(program);
  std::string out = "# bash completion for " + one_line(program) + "; made from its command definitions.\n";
  out += sh_tables(flattened(root), fn);
  out += from_template(kShWalk, fn, program);
  out += from_template(kBashEntry, fn, sh_quoted(program));
  return out;
}

std::string zsh_script(const Command& root, std::string_view program) {
  const std::string fn = "_" + identifier(program);
  // compinit reads the first line's words as they stand: a name it cannot read is left to compdef.
  const bool plain = std::all_of(program.begin(), program.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '_' || c == '-' || c == '.' || c == '+';
  });
  std::string out = "#compdef " + (plain ? std::string(program) : std::string()) + "\n";
  out += "# zsh completion for " + one_line(program) + "; made from its command definitions.\n";
  out += sh_tables(flattened(root), fn);
  out += from_template(kShWalk, fn, program);
  out += from_template(kZshEntry, fn, sh_quoted(program));
  return out;
}

// --- fish ---

// fish compares with `contains`, which takes words literally, where `switch` would read
// `*` and `?` as wildcards.
std::string fish_tables(const std::vector<Node>& nodes, std::string_view fn) {
  const std::string f(fn);
  std::string out;
  const auto lookup = [&](std::string_view name, std::string_view comment, auto&& each_node) {
    out += "# " + std::string(comment) + "\n";
    out += "function " + f + "_" + std::string(name) + " --argument-names node word\n    switch $node\n";
    for (std::size_t id = 0; id < nodes.size(); ++id) each_node(id);
    out += "    end\n    return 1\nend\n";
  };
  lookup("sub", "_sub NODE WORD: prints the node WORD selects (h: help).", [&](std::size_t id) {
    if (nodes[id].words.empty()) return;
    std::string words;
    std::string targets;
    for (const auto& [word, target] : nodes[id].words) {
      words += ' ' + fish_quoted(word);
      targets += ' ' + target;
    }
    out += "        case " + std::to_string(id) + "\n            set -l at (contains -i -- $word" + words +
           "); or return 1\n            set -l next" + targets +
           "\n            echo $next[$at]\n            return 0\n";
  });
  lookup("opt", "_opt NODE WORD: prints the option's number and its kind (f, v, p or cARG).", [&](std::size_t id) {
    if (nodes[id].options.empty()) return;
    std::string words;
    std::string args;
    std::string kinds;
    for (const OptionEntry& option : nodes[id].options) {
      words += ' ' + fish_quoted(option.word);
      args += ' ' + std::to_string(option.arg);
      kinds += ' ';
      kinds += option.kind;
    }
    out += "        case " + std::to_string(id) + "\n            set -l at (contains -i -- $word" + words +
           "); or return 1\n            set -l arg" + args + "\n            set -l kind" + kinds +
           "\n            printf '%s\\n' $arg[$at] $kind[$at]\n            return 0\n";
  });
  out += "# _pos NODE POSITION: prints the value's kind (v, p or cARG) and the list's (-, m, t or o).\n";
  out += "function " + f + "_pos --argument-names node position\n    switch \"$node $position\"\n";
  for (std::size_t id = 0; id < nodes.size(); ++id) {
    for (const PositionalEntry& positional : nodes[id].positionals) {
      out += "        case '" + std::to_string(id) + ' ' + std::to_string(positional.index) + "'\n";
      out += "            printf '%s\\n' " + positional.kind + ' ' +
             (positional.list.empty() ? std::string("-") : std::string(positional.list)) + "\n            return 0\n";
    }
  }
  out += "    end\n    return 1\nend\n";

  out += "# _vals NODE ARG: prints the argument's possible values with their help.\n";
  out += "function " + f + "_vals --argument-names node arg\n    switch \"$node $arg\"\n";
  for (std::size_t id = 0; id < nodes.size(); ++id) {
    for (const auto& [at, arg] : nodes[id].choices) {
      out += "        case '" + std::to_string(id) + ' ' + std::to_string(at) + "'\n";
      for (const Choice& choice : arg->choices) {
        out += "            printf '%s\\t%s\\n' " + fish_quoted(choice.name) + ' ' +
               fish_quoted(one_line(choice.help)) + '\n';
      }
    }
  }
  out += "    end\nend\n";

  out += "function " + f + "_subs --argument-names node\n    switch $node\n";
  for (std::size_t id = 0; id < nodes.size(); ++id) {
    if (nodes[id].shown.empty()) continue;
    out += "        case " + std::to_string(id) + "\n";
    for (const auto& [name, about] : nodes[id].shown) {
      out += "            printf '%s\\t%s\\n' " + fish_quoted(name) + ' ' + fish_quoted(one_line(about)) + '\n';
    }
  }
  out += "    end\nend\n";

  out += "# _opts NODE GIVEN...: prints the options not given yet, and those that repeat.\n";
  out += "function " + f + "_opts --argument-names node\n    set -l given $argv[2..-1]\n    switch $node\n";
  for (std::size_t id = 0; id < nodes.size(); ++id) {
    if (nodes[id].options.empty()) continue;
    out += "        case " + std::to_string(id) + "\n";
    for (const OptionEntry& option : nodes[id].options) {
      out += "            ";
      // Offered unless given already (where it does not repeat) or one it cannot be given with is.
      if (!option.repeatable) out += "contains -- " + std::to_string(option.arg) + " $given; or ";
      for (const std::size_t other : option.conflicts) {
        out += "contains -- " + std::to_string(other) + " $given; or ";
      }
      out += "printf '%s\\t%s\\n' " + fish_quoted(option.word) + ' ' + fish_quoted(one_line(option.help)) + '\n';
    }
  }
  out += "    end\nend\n";
  return out;
}

constexpr std::string_view kFishEntry = R"(# The file names that start with PREFIX, a folder's with '/' after it. fish's own globbing runs
# no program, so no name is read as an option, and a wildcard in PREFIX stands for itself.
function @F@_paths --argument-names prefix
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
# Passes on the lines that start with PREFIX: fish would otherwise offer names
# and descriptions that merely contain the word typed, such as a command whose
# about text names an alias.
function @F@_starting --argument-names prefix
    set -l length (string length -- $prefix)
    while read -l line
        test (string sub -l $length -- $line) = "$prefix"; and printf '%s\n' $line
    end
end
# Reads the words before the cursor as the parser does (see the bash script's
# walk), then prints the candidates for the word at the cursor.
function @F@_complete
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
        if test -z "$mode"; and set info (@F@_pos $node $pos); and test $info[2] = o
            set mode t
            set vk $info[1]
        end
        switch "$mode"
            case v
                set mode
                continue
            case h
                if test "$node" != x; and set next (@F@_sub $node $w); and test "$next" != h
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
                if set info (@F@_opt $node (string replace -r -- '=.*' '' $w))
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
                    set info (@F@_opt $node -$chars[$i]); or break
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
            if test $pos -eq 1; and set next (@F@_sub $node $w)
                if test "$next" = h
                    set mode h
                else
                    set node $next
                    set seen
                end
                continue
            end
        end
        if set info (@F@_pos $node $pos)
            if test $info[2] = t
                set mode t
                set vk $info[1]
            end
            test $info[2] != -; and continue
        end
        set pos (math $pos + 1)
    end
    if test -z "$mode"; and set info (@F@_pos $node $pos); and test $info[2] = o
        set mode t
        set vk $info[1]
    end

    set -l value
    if test "$mode" = v; or test "$mode" = t
        set value $vk
    else if test "$mode" = h
        test "$node" != x; and @F@_subs $node | @F@_starting $cur
    else if test -n "$ended"
        set info (@F@_pos $node $pos); and set value $info[1]
    else if string match -q -- '--*=*' $cur
        if set info (@F@_opt $node (string replace -r -- '=.*' '' $cur))
            set -l prefix (string replace -r -- '=.*' '=' $cur)
            if test $info[2] = p
                for path in (@F@_paths (string replace -r -- '^[^=]*=' '' $cur))
                    printf '%s%s\n' $prefix $path
                end
            else if string match -q -- 'c*' $info[2]
                for choice in (@F@_vals $node (string sub -s 2 -- $info[2]))
                    printf '%s%s\n' $prefix $choice
                end | @F@_starting $cur
            end
        end
    else if string match -q -- '-*' $cur
        @F@_opts $node $seen | @F@_starting $cur
    else
        test $pos -eq 1; and @F@_subs $node | @F@_starting $cur
        set info (@F@_pos $node $pos); and set value $info[1]
    end
    test "$value" = p; and @F@_paths $cur
    string match -q -- 'c*' "$value"; and @F@_vals $node (string sub -s 2 -- $value) | @F@_starting $cur
    return 0
end
complete -c @P@ -e
complete -c @P@ -f -a '(@F@_complete)'
)";

std::string fish_script(const Command& root, std::string_view program) {
  const std::string fn = "__" + identifier(program);
  std::string out = "# fish completion for " + one_line(program) + "; made from its command definitions.\n";
  out += fish_tables(flattened(root), fn);
  out += from_template(kFishEntry, fn, fish_quoted(program));
  return out;
}

}  // namespace

std::string render_completion(const Command& root, Shell shell, std::string_view program) {
  if (program.empty()) program = root.name;
  switch (shell) {
    case Shell::bash: return bash_script(root, program);
    case Shell::zsh: return zsh_script(root, program);
    case Shell::fish: return fish_script(root, program);
  }
  return {};
}

}  // namespace cmdline
