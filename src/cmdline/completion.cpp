// Completion scripts: the tree flattened into numbered commands, written as
// case tables that a walk over the typed words reads, as matching would.
// bash and zsh share the tables and the walk; fish has its own syntax. The
// walk and the entries are shell files (completion/), embedded by the build,
// so that each shell's own checker reads them.
#include "ivrel/cmdline/completion.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "completion_parts.inc"
#include "internal/wording.h"
#include "ivrel/cmdline/builtins.h"

namespace cmdline {
namespace {

// Kinds as the scripts spell them: an option without a value, with one; a value the shell completes by
// its own means (a file name, a folder, a file that may be run, a command, a host, a user, a URL), one of
// an argument's choices or one that the program gives (with the argument's number); a list's shape.
constexpr std::string_view kNoValue = "f";
constexpr std::string_view kValue = "v";
// A letter, so it cannot be mistaken for a node number in the same table.
constexpr std::string_view kHelpTarget = "h";  // the built-in help subcommand, in `sub` tables

std::string_view hint_kind(ValueHint hint) noexcept {
  switch (hint) {
    case ValueHint::none: break;
    case ValueHint::file: return "p";
    case ValueHint::directory: return "d";
    case ValueHint::executable: return "x";
    case ValueHint::command: return "n";
    case ValueHint::host: return "s";
    case ValueHint::user: return "u";
    case ValueHint::url: return "l";
  }
  return kValue;
}

struct OptionEntry {
  std::size_t arg = 0;  // its place among the command's arguments: the key of "given"
  std::string word;     // "--name" or "-n"
  std::string kind;
  bool repeatable = false;
  std::string help;
  std::vector<std::size_t> conflicts;  // the places of the arguments it cannot be given with
  bool offered = true;                 // false for a deprecated name, which completes only typed in full
};

// index is compared with the walk's pos, which starts at 1.
struct PositionalEntry {
  std::uint16_t index = 0;
  std::string kind;
  std::string_view list;  // empty, "m" (a list), "t" (a trailing list), "o" (a list passed on)
};

// One command as the tables see it; its place in the vector is the number the scripts use. The
// views and the Arg pointers own nothing, so the command tree has to outlive the nodes.
struct Node {
  // Every word that selects a subcommand, aliases and hidden commands included, since the walk has
  // to follow them all.
  std::vector<std::pair<std::string_view, std::string>> words;  // name or alias -> node or "h"
  // Only what is offered: the names of commands that are not hidden, without their aliases.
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
    // A member of an exclusive group would otherwise exclude itself, and a repeatable option would
    // vanish from the candidates after its first use.
    if (other == at) continue;
    const Arg& candidate = command.args[other];
    // A conflict may be declared on one side only, yet neither argument may be offered beside the
    // other, so both lists are searched.
    bool excluded =
        std::find(arg.conflicts_with.begin(), arg.conflicts_with.end(), candidate.id) != arg.conflicts_with.end() ||
        std::find(candidate.conflicts_with.begin(), candidate.conflicts_with.end(), arg.id) !=
            candidate.conflicts_with.end();
    for (const ArgGroup& group : command.groups) {
      // With json at place 1 and text at place 2 in a group that is not multiple, the call for 1
      // gives {2} and the call for 2 gives {1}.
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
    // Without a help text the range starts the line, with no space before it.
    if (!out.empty()) out += ' ';
    out += "[range: " + internal::range_text(arg) + ']';
  }
  return out;
}

// A run-time completer comes first, then a choice's own values, then the hint; a path is a file name.
std::string value_kind(const Arg& arg, std::size_t at) {
  if (!arg.takes_value()) return std::string(kNoValue);
  if (arg.complete != nullptr) return "r" + std::to_string(at);
  if (arg.value_type() == ValueType::choice) return "c" + std::to_string(at);
  if (arg.hint == ValueHint::none && arg.value_type() == ValueType::path) return std::string(hint_kind(ValueHint::file));
  return std::string(hint_kind(arg.hint));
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
      const std::size_t first = nodes[id].options.size();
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
      for (std::size_t o = first; o < nodes[id].options.size(); ++o) {
        OptionEntry& option = nodes[id].options[o];
        option.offered = !internal::deprecated_word(command, option.word) &&
                         std::none_of(ancestors.begin(), ancestors.end(), [&option](const Command* above) {
                           return internal::deprecated_word(*above, option.word);
                         });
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
    if (internal::shown_subcommand(command, sub)) nodes[id].shown.emplace_back(sub.name, sub.about);
  }
  // A deprecated name that stands for another completes as that one, typed in full; none is offered.
  for (const Deprecation& entry : command.deprecated != nullptr ? command.deprecated->names : std::span<const Deprecation>()) {
    if (entry.removed) continue;
    std::vector<OptionEntry>& options = nodes[id].options;
    const auto option = std::find_if(options.begin(), options.end(),
                                     [&entry](const OptionEntry& o) { return o.word == entry.replacement; });
    const bool taken = std::any_of(options.begin(), options.end(), [&entry](const OptionEntry& o) { return o.word == entry.name; });
    if (option != options.end() && !taken) {
      OptionEntry alias = *option;
      alias.word = std::string(entry.name);
      alias.offered = false;
      options.push_back(std::move(alias));
    }
    auto& words = nodes[id].words;
    const auto word = std::find_if(words.begin(), words.end(), [&entry](const auto& w) { return w.first == entry.replacement; });
    const bool word_taken = std::any_of(words.begin(), words.end(), [&entry](const auto& w) { return w.first == entry.name; });
    if (word != words.end() && !word_taken) words.emplace_back(entry.name, word->second);
  }
  ancestors.pop_back();
  return id;
}

// The root is flattened first and without ancestors, which makes it node 0, where the walk of
// every script starts.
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
      // Nothing can be escaped inside single quotes, so the quote is closed, written as \' and
      // opened again: it's becomes 'it'\''s'.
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

// A shell function name from the program's name.
std::string identifier(std::string_view program) {
  // Each byte other than an ASCII letter or digit becomes an underscore, so my-tool gives my_tool.
  // A leading digit does no harm, as the callers put an underscore in front.
  std::string out;
  for (const char c : program) {
    const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    out += word ? c : '_';
  }
  return out;
}

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  // The search goes on behind the inserted text, so a replacement that contains the marker is not
  // expanded again. The marker must not be empty, or the loop would not end.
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

  out += "# " + f + "_opt NODE WORD: sets arg to the option's number and kind to f, v, p, d, x, n, s, u, l, cARG or rARG (see the entry).\n";
  out += f + "_opt() {\n  case \"$1 $2\" in\n";
  for (std::size_t id = 0; id < nodes.size(); ++id) {
    for (const OptionEntry& option : nodes[id].options) {
      out += "    " + sh_quoted(std::to_string(id) + ' ' + option.word) + ") arg=" + std::to_string(option.arg) +
             " kind=" + option.kind + " ;;\n";
    }
  }
  out += "    *) return 1 ;;\n  esac\n}\n";

  out += "# " + f + "_pos NODE POSITION: sets pk (a kind, as _opt's) and pl (empty, m: a list, t: a trailing list, o: passed on).\n";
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
      out += "      " + f + "_c " + sh_quoted(name) + ' ' + sh_quoted(internal::one_line(about)) + '\n';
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
        out += "      " + f + "_c " + sh_quoted(choice.name) + ' ' + sh_quoted(internal::one_line(choice.help)) + '\n';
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
      if (!option.offered) continue;
      out += "      " + f + "_o " + std::to_string(option.arg) + (option.repeatable ? " 1 " : " 0 ") +
             sh_quoted(option.word) + ' ' + sh_quoted(internal::one_line(option.help));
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

// A hand-written part with the program's function prefix (`token`) and its quoted name put in.
std::string from_template(std::string_view text, std::string_view token, std::string_view fn,
                          std::string_view quoted_program) {
  std::string out(text);
  replace_all(out, token, fn);
  replace_all(out, "'@PROGRAM@'", quoted_program);
  return out;
}

std::string bash_script(const Command& root, std::string_view program) {
  const std::string fn = "_" + identifier(program);
  std::string out = "# bash completion for " + internal::one_line(program) + "; made from its command definitions.\n";
  // The tables' texts are shown as they stand, never expanded.
  out += "# shellcheck disable=SC2016\n";
  out += sh_tables(flattened(root), fn);
  out += from_template(kShWalk, "_PROG", fn, {});
  out += from_template(kBashEntry, "_PROG", fn, sh_quoted(program));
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
  out += "# zsh completion for " + internal::one_line(program) + "; made from its command definitions.\n";
  out += sh_tables(flattened(root), fn);
  out += from_template(kShWalk, "_PROG", fn, {});
  out += from_template(kZshEntry, "_PROG", fn, sh_quoted(program));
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
  lookup("opt", "_opt NODE WORD: prints the option's number and its kind (f, v, p, d, x, n, s, u, l, cARG or rARG).", [&](std::size_t id) {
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
  out += "# _pos NODE POSITION: prints the value's kind (as _opt's) and the list's (-, m, t or o).\n";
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
               fish_quoted(internal::one_line(choice.help)) + '\n';
      }
    }
  }
  out += "    end\nend\n";

  out += "function " + f + "_subs --argument-names node\n    switch $node\n";
  for (std::size_t id = 0; id < nodes.size(); ++id) {
    if (nodes[id].shown.empty()) continue;
    out += "        case " + std::to_string(id) + "\n";
    for (const auto& [name, about] : nodes[id].shown) {
      out += "            printf '%s\\t%s\\n' " + fish_quoted(name) + ' ' + fish_quoted(internal::one_line(about)) + '\n';
    }
  }
  out += "    end\nend\n";

  out += "# _opts NODE GIVEN...: prints the options not given yet, and those that repeat.\n";
  out += "function " + f + "_opts --argument-names node\n    set -l given $argv[2..-1]\n    switch $node\n";
  for (std::size_t id = 0; id < nodes.size(); ++id) {
    if (nodes[id].options.empty()) continue;
    out += "        case " + std::to_string(id) + "\n";
    for (const OptionEntry& option : nodes[id].options) {
      if (!option.offered) continue;
      out += "            ";
      // Offered unless given already (where it does not repeat) or one it cannot be given with is.
      if (!option.repeatable) out += "contains -- " + std::to_string(option.arg) + " $given; or ";
      for (const std::size_t other : option.conflicts) {
        out += "contains -- " + std::to_string(other) + " $given; or ";
      }
      out += "printf '%s\\t%s\\n' " + fish_quoted(option.word) + ' ' + fish_quoted(internal::one_line(option.help)) + '\n';
    }
  }
  out += "    end\nend\n";
  return out;
}

std::string fish_script(const Command& root, std::string_view program) {
  const std::string fn = "__" + identifier(program);
  std::string out = "# fish completion for " + internal::one_line(program) + "; made from its command definitions.\n";
  out += fish_tables(flattened(root), fn);
  out += from_template(kFishEntry, "__PROG", fn, fish_quoted(program));
  return out;
}

}  // namespace

std::string render_completion(const Command& root, Shell shell, std::string_view program) {
  // The name serves twice: it is the command that the script registers for, and it gives the
  // prefix of the script's functions.
  if (program.empty()) program = root.name;
  switch (shell) {
    case Shell::bash: return bash_script(root, program);
    case Shell::zsh: return zsh_script(root, program);
    case Shell::fish: return fish_script(root, program);
  }
  // Reached only for a value outside the listed shells, which gives an empty script.
  return {};
}

}  // namespace cmdline
