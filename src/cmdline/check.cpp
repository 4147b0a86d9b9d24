// The run-time side of the definition check: problems kept and worded.
#include "ivrel/cmdline/check.h"

#include "internal/wording.h"

namespace cmdline {
namespace {

// Nothing inside the text is escaped, so a quote within it appears as it stands: the result is
// wording for a person to read, not something to parse back.
std::string quoted(std::string_view text) {
  std::string out = "'";
  out += text;
  out += '\'';
  return out;
}

// Here p.subject is the subcommand being reported, p.name the clashing word and p.other the
// subcommand that also uses it. With subject "ring", name "r" and other "run" the result reads:
// subcommand 'ring': alias 'r' also used by 'run'.
std::string subcommand_name_problem(const DefinitionProblem& p) {
  std::string out = "subcommand " + quoted(p.subject) + ": ";
  // No other subcommand: this one repeats a word of its own.
  if (p.other.empty()) return out + quoted(p.name) + " given twice among its name and aliases";
  // The clashing word is the subcommand's main name exactly when it equals the subject; any other
  // word can only be one of its aliases.
  out += p.name == p.subject ? "name " : "alias ";
  return out + quoted(p.name) + " also used by " + quoted(p.other);
}

// What is wrong, after "argument 'id': ".
std::string argument_problem(const DefinitionProblem& p) {
  // The switch has no default, so a compiler that warns about unhandled enumerators can point at a
  // kind added without wording.
  switch (p.kind) {
    case ProblemKind::duplicate_argument_id: return "id also used by an earlier argument";
    case ProblemKind::duplicate_long_name:
      return "long name " + quoted(internal::long_option(p.name)) + " also used by " + quoted(p.other);
    case ProblemKind::duplicate_short_name:
      // front() needs a non-empty view, so a problem of this kind must carry the short name's
      // character in p.name.
      return "short name " + quoted(internal::short_option(p.name.front())) + " also used by " + quoted(p.other);
    case ProblemKind::duplicate_position:
      return "position " + std::to_string(p.position) + " also taken by " + quoted(p.other);
    case ProblemKind::position_gap:
      // With two positionals, one of them at position 3, this reads: position 3 leaves a gap: 2
      // positionals take positions 1..2.
      return "position " + std::to_string(p.position) + " leaves a gap: " +
             std::to_string(p.positionals) + " positionals take positions 1.." +
             std::to_string(p.positionals);
    case ProblemKind::list_not_last:
      return "takes every later word, so " + quoted(p.other) + " after it is never reached";
    case ProblemKind::trailing_without_list:
      return "trailing, but only a positional with several values (multiple) is a trailing list";
    case ProblemKind::invalid_default: {
      // A problem made by hand may lack its argument: the type alone still words why.
      const Arg arg = p.arg != nullptr ? *p.arg : Arg{.type = p.type};
      // The problem keeps the default's text but not why it failed, so the conversion is run again
      // to get the fault. The converted value itself is not used.
      detail::Converted converted;
      const auto fault = detail::convert(arg, p.name, converted);
      return "default " + quoted(p.name) + " does not convert to " +
             std::string(internal::type_name(p.type)) + ": " + internal::conversion_reason(fault, arg, p.name);
    }
    case ProblemKind::choice_without_choices:
      return "a choice without possible values, so no value could be given";
    case ProblemKind::choices_without_choice_type:
      return "possible values on an argument of type " + std::string(internal::type_name(p.type)) +
             ", which never reads them; its type should be choice";
    case ProblemKind::duplicate_choice:
      // One kind covers two mistakes, and an empty name tells them apart: quoting it would show
      // only a pair of quotes.
      return p.name.empty() ? std::string("a possible value without a name")
                            : "possible value " + quoted(p.name) + " listed twice";
    case ProblemKind::range_without_number:
      return "a range on an argument of type " + std::string(internal::type_name(p.type)) +
             ", which only a number has";
    case ProblemKind::invalid_decimal_bound:
      // The type is looked at first: on an argument that is not f64 the bound is out of place
      // whether or not it reads as a number, so the second wording is left for f64 arguments.
      if (p.type != ValueType::f64) {
        return "decimal bound " + quoted(p.name) + " on an argument of type " +
               std::string(internal::type_name(p.type)) + ", which only a decimal has";
      }
      return "range bound " + quoted(p.name) + " is no decimal number";
    case ProblemKind::unreachable_argument:
      return "neither a position nor a long or short name, so it can never be given";
    case ProblemKind::positional_with_option_name:
      // p.name comes without dashes, and its length picks the form: one character is shown as a
      // short option, anything longer as a long one.
      return "a positional with the option name " +
             quoted(p.name.size() == 1 ? internal::short_option(p.name.front()) : internal::long_option(p.name)) +
             ", which help never shows";
    case ProblemKind::passed_on_without_trailing_list:
      return "passed on, but only a trailing list (multiple and trailing) takes a command line to pass on";
    case ProblemKind::unknown_related_argument:
      return "related to " + quoted(p.name) + ", which names no other argument of its command";
    case ProblemKind::global_positional:
      return "a global positional; only an option is accepted after its command's subcommands";
    case ProblemKind::global_clash: {
      // "--" and "-" stand for the argument's own long and short name.
      std::string what = "id " + quoted(p.name);
      // The placeholder is replaced by the argument's real name, which takes p.arg. Without it the
      // text keeps the placeholder and reads as an id, such as: id '--'.
      if (p.name == "--" && p.arg != nullptr) what = "long name " + quoted(internal::long_option(p.arg->long_name));
      if (p.name == "-" && p.arg != nullptr) what = "short name " + quoted(internal::short_option(p.arg->short_name));
      return what + " also used by the global argument " + quoted(p.other) + " of a command above";
    }
    case ProblemKind::env_without_value:
      return "reads the variable " + quoted(p.name) + ", but takes no value";
    case ProblemKind::negation_without_flag:
      return "negatable, but only a flag with a long name has a '--no-' form";
    case ProblemKind::negation_clash:
      // p.name goes to long_option unchanged, so it must already hold the negated name, "no-"
      // included.
      return "its negation " + quoted(internal::long_option(p.name)) + " is the long name of " + quoted(p.other);
    case ProblemKind::completion_without_value:
      return "completes its value, but takes none";
    case ProblemKind::empty_range:
      // The bounds are read from the argument, so a problem that lacks one gets an empty range
      // text instead of a null dereference.
      return "range " + (p.arg != nullptr ? internal::range_text(*p.arg) : std::string()) + " holds no value";
    case ProblemKind::required_with_default:
      return "required, so its default " + quoted(p.name) + " is never used";
    case ProblemKind::flag_with_default:
      return "a flag, so its default " + quoted(p.name) + " is never used";
    case ProblemKind::flag_with_value_type:
      return "a flag, so it reads as a boolean, never as " + std::string(internal::type_name(p.type));
    case ProblemKind::default_without_has_default:
      return "default " + quoted(p.name) + " is never used: has_default is not set";
    case ProblemKind::missing_value_name:
      return "takes a value but has no value name, so help shows '<>'";
    case ProblemKind::multiple_on_option:
      return "multiple on an option, which takes one value each time it is given; a repeatable "
             "option appends (Action::append)";
    case ProblemKind::shadows_builtin_option:
      return quoted(p.name.size() == 1 ? internal::short_option(p.name.front()) : internal::long_option(p.name)) +
             " hides the built-in option";
    // These kinds concern subcommands, groups or deprecated names, so describe words them itself
    // and does not pass them on to this function. They are listed to keep the switch complete.
    case ProblemKind::duplicate_subcommand_name:
    case ProblemKind::unknown_group_member:
    case ProblemKind::shadows_help_subcommand:
    case ProblemKind::deprecation_without_replacement:
    case ProblemKind::deprecation_unresolved:
    case ProblemKind::removed_name_taken: break;
  }
  return {};
}

}  // namespace

// Recursion reaches the root first and each level then adds a space and its own name, so a command
// "ring" below the root "ivrel" gives "ivrel ring". The root, having no parent, gets no leading
// space.
std::string CommandPath::text() const {
  std::string out;
  if (parent_) {
    out = parent_->text();
    out += ' ';
  }
  out += command_->name;
  return out;
}

// Collects what for_each_problem reports instead of stopping at the first problem. The path is
// turned into a string inside the callback, so each entry owns its command text and does not
// depend on a CommandPath after the walk. An empty result means that nothing was reported.
std::vector<DefinitionProblem> check(const Command& root) {
  std::vector<DefinitionProblem> problems;
  for_each_problem(root, [&](const CommandPath& where, const Problem& problem) {
    problems.push_back({problem, where.text()});
  });
  return problems;
}

// The way to get a CheckedTree at run time: a tree with problems never yields one, but throws
// MalformedTree with every problem on its own indented line.
CheckedTree CheckedTree::check(const Command& root) {
  // The qualification is needed: inside this member a plain check would name the member itself,
  // not the free function that returns the list.
  const std::vector<DefinitionProblem> problems = cmdline::check(root);
  if (problems.empty()) return {root, Trusted{}};
  std::string text = "a malformed command tree:";
  for (const DefinitionProblem& problem : problems) text += "\n  " + describe(problem);
  throw MalformedTree(text);
}

// Puts the command's path in front, then words the kinds whose subject is a subcommand, a group or
// a deprecated name. The rest take the default, where the subject is an argument's id and
// argument_problem gives the reason, as in: ivrel ring: argument 'from': completes its value, but
// takes none. A new kind worded in neither function would end after the colon with no reason.
std::string describe(const DefinitionProblem& problem) {
  std::string out = problem.command + ": ";
  switch (problem.kind) {
    case ProblemKind::duplicate_subcommand_name: return out + subcommand_name_problem(problem);
    case ProblemKind::shadows_help_subcommand:
      out += "subcommand " + quoted(problem.subject) + ": ";
      // The alias is mentioned only when it, and not the subcommand's main name, hides the
      // built-in one.
      if (problem.name != problem.subject) out += "alias " + quoted(problem.name) + " ";
      return out + "hides the built-in help subcommand";
    case ProblemKind::unknown_group_member:
      return out + "group " + quoted(problem.subject) + ": member " + quoted(problem.name) +
             " names no argument";
    case ProblemKind::deprecation_without_replacement:
      return out + "deprecated name " + quoted(problem.subject) + ": names nothing to use instead";
    case ProblemKind::deprecation_unresolved:
      return out + "deprecated name " + quoted(problem.subject) + ": stands for " + quoted(problem.name) +
             ", which the command does not take";
    case ProblemKind::removed_name_taken:
      return out + "removed name " + quoted(problem.subject) + ": still a name the command takes";
    default:
      return out + "argument " + quoted(problem.subject) + ": " + argument_problem(problem);
  }
}

// Returns the enumerator's own spelling, as in "empty_range". The views point at string literals,
// so they stay valid for the whole run.
std::string_view kind_name(ProblemKind kind) noexcept {
  switch (kind) {
#define IVREL_CMDLINE_NAME(name) \
  case ProblemKind::name:        \
    return #name;
    // The list macro expands to one case for each kind it holds, so a kind added to that list gets
    // its name here without an edit, unlike its wording above.
    IVREL_CMDLINE_PROBLEM_KINDS(IVREL_CMDLINE_NAME)
#undef IVREL_CMDLINE_NAME
  }
  // Reached only by a value that matches none of the listed kinds, such as an integer cast to the
  // enum.
  return "unknown";
}

}  // namespace cmdline
