/*
 * Turns the words of one `notes` command line into a line of text and an exit status, without
 * printing or exiting itself. The argument tree is derived at compile time from the record
 * structs, and the same structs receive the parsed values. run() parses into a Notes record, and
 * the variant inside it picks the Describe overload that writes the line. When there is no record,
 * the parser's error supplies the text, the stream and the status instead.
 */
#include "notes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <ivrel/cmdline/records.h>

namespace notes {
namespace {

using cmdline::field;
using cmdline::ValueType;

// One struct per command: it describes its command once, and for each member the typed handle that
// defines the argument filling it. The tree and the reading both follow that description.
struct Add {
  // One item per word: `add buy milk` gives "buy" and "milk", which Describe joins again with a
  // space.
  std::vector<std::string> text;
  std::vector<std::string> tags;
  bool pin = false;
  static constexpr auto description = cmdline::describe(
      {.name = "add", .about = "Adds a note"},
      field(cmdline::positional_list("text", "TEXT", 1).required().help("The words of the note"), &Add::text),
      field(
          cmdline::repeated_option("tag", "TAG").short_name('t').help("Files the note under TAG; may be given again"),
          &Add::tags),
      field(cmdline::flag("pin").help("Keeps the note at the top of the list"), &Add::pin));
};

struct List {
  // Empty when --limit is not given, which Describe prints as "none".
  std::optional<std::uint32_t> limit;
  static constexpr auto description = cmdline::describe(
      {.name = "list", .about = "Lists the notes, pinned ones first"},
      field(cmdline::option<ValueType::u32>("limit", "N").short_name('n').help("Shows at most N notes"), &List::limit));
};

struct Remove {
  // The argument is required, so a successful parse always replaces this 0.
  std::uint64_t id = 0;
  static constexpr auto description = cmdline::describe(
      {.name = "rm", .about = "Removes a note"},
      field(
          cmdline::positional<ValueType::u64>("id", "ID", 1)
              .required()
              .help("The number `notes list` shows for the note"),
          &Remove::id));
};

struct Notes {
  std::variant<Add, List, Remove> command;  // a variant: a subcommand is required
  static constexpr auto description = cmdline::describe(
      {.name = "notes", .about = "Keeps short notes", .version = "0.1.0", .help_on_missing_input = true},
      cmdline::subcommands("command", &Notes::command));
};

// The separator is added only once `out` has text, so "home" and "shop" give "home,shop" and an
// empty list gives an empty string.
std::string joined(const std::vector<std::string>& words, char separator) {
  std::string out;
  for (const std::string& word : words) {
    if (!out.empty()) out += separator;
    out += word;
  }
  return out;
}

// std::visit needs an overload for each alternative of Notes::command; a new command without one
// does not compile.
struct Describe {
  std::string operator()(const Add& add) const {
    return "add: text=\"" + joined(add.text, ' ') + "\" tags=[" + joined(add.tags, ',') +
           "] pin=" + (add.pin ? "true" : "false");
  }
  std::string operator()(const List& list) const {
    return "list: limit=" + (list.limit ? std::to_string(*list.limit) : std::string("none"));
  }
  std::string operator()(const Remove& remove) const { return "rm: id=" + std::to_string(remove.id); }
};

}  // namespace

const cmdline::Command& command() noexcept { return cmdline::tree_of<Notes>; }

Outcome run(std::span<const std::string_view> args) {
  // A mistake in the records, such as two options of one name, stops the build here.
  const auto notes = cmdline::parse_record<Notes>(args);
  // Help and the version also arrive here as errors, with status 0 and standard output, so the
  // error itself is asked for both.
  if (!notes) {
    const cmdline::ParseError& error = notes.error();
    return {.status = error.exit_code(), .to_stderr = error.use_stderr(), .text = error.render()};
  }
  // The overloads return no line break; it is added once here for all of them.
  return {.status = 0, .to_stderr = false, .text = std::visit(Describe{}, notes->command) + '\n'};
}

}  // namespace notes
