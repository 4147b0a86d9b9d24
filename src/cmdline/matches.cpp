/*
 * Reads a finished parse by argument id. Each `ArgMatches` is a level number over a shared
 * `ParseResult`: a lookup resolves the id to a definition, a slot and a range of `values_`, and
 * the reader then picks the values of that slot. Taking marks values and subcommands in the shared
 * result itself, so the mark shows through every other view of it. A read that contradicts the
 * definitions throws `AccessMismatch`, while a value the program itself rejects becomes a
 * `ParseError` carrying the command's context.
 */
#include "ivrel/cmdline/matches.h"

#include <string>
#include <vector>

#include "internal/wording.h"
#include "ivrel/text/escape.h"

namespace cmdline {
namespace {

// Thrown rather than returned as a `ParseError`, because the calling code is at odds with the
// definitions, whatever the user typed.
[[noreturn]] void mismatch(std::string_view id, std::string_view description) {
  std::string message = "Mismatch between definition and access of `";
  message += id;
  message += "`. ";
  message += description;
  throw AccessMismatch(message);
}

// Whether a handle made for `handle` reads `defined` as it reads its own: the same id, type and shape of
// value. Help, names, bounds and variables may differ, so that one handle serves every command that
// takes the argument, each with its own help.
bool reads_alike(const Arg& defined, const Arg& handle) noexcept {
  const auto always_held = [](const Arg& arg) { return arg.required || arg.has_default; };
  // Choices are compared by the address and length of their list, so two separate lists with equal
  // entries do not read alike.
  return defined.id == handle.id && defined.value_type() == handle.value_type() && defined.action == handle.action &&
         defined.multiple == handle.multiple && always_held(defined) == always_held(handle) &&
         defined.choices.data() == handle.choices.data() && defined.choices.size() == handle.choices.size();
}

}  // namespace

const Command& ArgMatches::command() const noexcept { return *result_->levels_[level_].command; }

// Looks in this level first, then outward to the root, where only global arguments count; the
// nearest definition of an id wins. The range returned also holds other arguments' values, so
// callers must filter by slot.
ArgMatches::Defined ArgMatches::defined(std::string_view id) const {
  const auto& levels = result_->levels_;
  for (std::size_t l = level_ + 1; l-- > 0;) {
    const auto args = levels[l].command->args;
    for (std::size_t i = 0; i < args.size(); ++i) {
      if (args[i].id != id || (l != level_ && !args[i].global)) continue;
      // A global argument's values may follow in any later level.
      const auto end = args[i].global ? static_cast<std::uint32_t>(result_->values_.size()) : levels[l].end_value;
      // The same sum as `MatchState::slot_of`, which is what ties a definition to its stored
      // values: `first_arg` 3 and `i` 2 give slot 5.
      return {&args[i], static_cast<std::uint16_t>(levels[l].first_arg + i), levels[l].first_value, end};
    }
  }
  mismatch(id, "The command `" + std::string(command().name) + "` defines no argument with this identifier.");
}

// `access` is the reading method's name, used for the message alone. The check runs before any
// value is marked, so a mismatched read takes nothing.
ArgMatches::Defined ArgMatches::typed(std::string_view id, ValueType type, const char* access) const {
  const Defined arg = defined(id);
  const ValueType type_defined = arg.arg->value_type();
  if (type_defined != type) {
    mismatch(id, std::string("It was read as ") + std::string(internal::type_phrase(type)) + " through " + access +
                     ", but its definition produces " + std::string(internal::type_phrase(type_defined)) + ".");
  }
  return arg;
}

// Returns the first value not yet taken, and nothing when the argument has none left. Where
// several are held, the later ones are marked along with it and are lost to further reads.
template <class T>
std::optional<T> ArgMatches::take_as(std::string_view id, ValueType type, const char* access) {
  // Every value under the identifier is taken, so that a second read sees nothing.
  if (const detail::HeldValue* value = take_values(typed(id, type, access), id).first) {
    return detail::read_one<T>(*value);
  }
  return std::nullopt;
}

std::optional<std::string_view> ArgMatches::take_text(std::string_view id) {
  return take_as<std::string_view>(id, ValueType::text, "take_text");
}

// Paths and texts both come back as views but are distinct types: reading a path argument through
// `take_text` throws.
std::optional<std::string_view> ArgMatches::take_path(std::string_view id) {
  return take_as<std::string_view>(id, ValueType::path, "take_path");
}

std::optional<bool> ArgMatches::take_bool(std::string_view id) {
  return take_as<bool>(id, ValueType::boolean, "take_bool");
}

std::optional<std::uint64_t> ArgMatches::take_u64(std::string_view id) {
  return take_as<std::uint64_t>(id, ValueType::u64, "take_u64");
}

// Widths must match exactly; a `u32` argument read through `take_u64` throws instead of widening.
std::optional<std::uint32_t> ArgMatches::take_u32(std::string_view id) {
  return take_as<std::uint32_t>(id, ValueType::u32, "take_u32");
}

std::optional<std::int64_t> ArgMatches::take_i64(std::string_view id) {
  return take_as<std::int64_t>(id, ValueType::i64, "take_i64");
}

std::optional<std::int32_t> ArgMatches::take_i32(std::string_view id) {
  return take_as<std::int32_t>(id, ValueType::i32, "take_i32");
}

std::optional<std::size_t> ArgMatches::take_choice(std::string_view id) {
  // The choice's place, as `get` reads it into the program's enumeration.
  if (const auto place = take_as<std::uint64_t>(id, ValueType::choice, "take_choice")) {
    return static_cast<std::size_t>(*place);
  }
  return std::nullopt;
}

// The result runs from the first value taken to just past the last and may enclose values of other
// arguments, which is why the slot goes with it. For slots 3, 5, 3, 7 and slot 3, it covers the
// first three entries, the 5 included. With nothing left to take, both pointers are null.
detail::Held ArgMatches::take_values(const Defined& arg, std::string_view id) {
  detail::HeldValue* first = nullptr;
  detail::HeldValue* last = nullptr;
  for (std::uint32_t i = arg.first_value; i < arg.end_value; ++i) {
    auto& value = result_->values_[i];
    if (value.arg != arg.slot || value.taken) continue;
    value.taken = true;
    if (!first) first = &value;
    last = &value + 1;
  }
  return {first, last, arg.slot, id};
}

TextValues ArgMatches::take_texts(std::string_view id) {
  return TextValues(take_values(typed(id, ValueType::text, "take_texts"), id));
}

// Asks less of the handle than `alike` does: the id, type and choice list must agree, but not the
// action, `multiple` or whether a value is always held.
detail::Held ArgMatches::take_all(const Arg& handle) {
  const Defined arg = typed(handle.id, handle.value_type(), "take");
  // A choice is read by its place, which means something only in the handle's own list.
  if (arg.arg->choices.data() != handle.choices.data() || arg.arg->choices.size() != handle.choices.size()) {
    mismatch(handle.id, "It was read through a handle whose possible values are not those of `" +
                            std::string(command().name) + "`'s argument.");
  }
  return take_values(arg, handle.id);
}

// Returns the definition found in the command, not the handle, since the slot and range depend on
// where the argument is declared.
ArgMatches::Defined ArgMatches::alike(const Arg& handle) const {
  const Defined arg = defined(handle.id);
  // A handle of another command with this id may read under another type.
  if (!reads_alike(*arg.arg, handle)) {
    mismatch(handle.id, "It was read through a handle whose type, form or possible values are not those of `" +
                            std::string(command().name) + "`'s argument.");
  }
  return arg;
}

// Covers the whole range without filtering or marking, unlike `take_values`, so reading this way
// can be repeated.
detail::Held ArgMatches::held(const Defined& arg) const {
  const detail::HeldValue* values = result_->values_.data();
  return {values + arg.first_value, values + arg.end_value, arg.slot, arg.arg->id};
}

// Reports the first value not yet taken, so it gives nothing once the argument has been taken; ask
// for the source before taking.
std::optional<ValueSource> ArgMatches::source(std::string_view id) const {
  const Defined arg = defined(id);
  for (std::uint32_t i = arg.first_value; i < arg.end_value; ++i) {
    const auto& value = result_->values_[i];
    if (value.arg == arg.slot && !value.taken) return value.source;
  }
  return std::nullopt;
}

// The levels form a single path, so the subcommand of a level is simply the next one. An external
// subcommand adds no level and is not reported here.
std::optional<std::string_view> ArgMatches::subcommand_name() const noexcept {
  const auto& level = result_->levels_[level_];
  if (level.subcommand_taken || level_ + 1 >= result_->levels_.size()) return std::nullopt;
  return result_->levels_[level_ + 1].command->name;
}

std::optional<SubcommandMatch> ArgMatches::take_subcommand() {
  auto& level = result_->levels_[level_];
  if (level.subcommand_taken || level_ + 1 >= result_->levels_.size()) return std::nullopt;
  // Marked in the shared result, so `subcommand_name` also reports nothing from here on. The
  // values of the subcommand stay readable through the returned matches.
  level.subcommand_taken = true;
  const Command* sub = result_->levels_[level_ + 1].command;
  // Matching enters only declared subcommands (the built-in help ends it), so `sub` lies in this span.
  const auto index = static_cast<std::size_t>(sub - level.command->subcommands.data());
  return SubcommandMatch{sub->name, ArgMatches(*result_, level_ + 1), sub, index};
}

ParseError ArgMatches::error(std::string message) const {
  return attached(ParseError(ErrorKind::program_check, std::move(message)));
}

// Gives the error the context the matcher gives its own: this command, the path down to it, and
// the commands above it with the root first. `above` leaves out the command itself and is empty at
// the root.
ParseError ArgMatches::attached(ParseError error) const {
  std::vector<const Command*> above;
  for (std::size_t l = 0; l < level_; ++l) above.push_back(result_->levels_[l].command);
  return std::move(error).with_context(command(), result_->path(level_)).with_help_scope(std::move(above));
}

ParseError ArgMatches::invalid(std::string_view id, std::string_view reason) const {
  return invalid_value(defined(id), reason);
}

ParseError ArgMatches::invalid_value(const Defined& arg, std::string_view reason) const {
  // Null when the argument holds no value; the error then shows an empty value and names the
  // command line as its source.
  const detail::HeldValue* value = held(arg).front();
  // The command's own definition, which outlives any handle.
  return attached(ParseError(ErrorKind::invalid_value,
                             {.argument = arg.arg,
                              .value = value != nullptr ? value->text : std::string_view(),
                              .reason = reason,
                              .source = value != nullptr ? value->source : ValueSource::command_line}));
}

// One line for each recorded entry, in the order recorded; repeated entries are not merged.
std::vector<std::string> ParseResult::warnings() const {
  std::vector<std::string> out;
  for (const Deprecation* deprecation : deprecated_) {
    std::string line;
    text::append_quoted(line, deprecation->name);
    line += " is deprecated; use ";
    text::append_quoted(line, deprecation->replacement);
    out.push_back(line + " instead");
  }
  return out;
}

// Starts from the name the program was run under, not the root command's, so the loop skips level
// 0. With program `tool` and levels root, `remote`, `add`, level 2 gives `tool remote add` and
// level 0 just `tool`. `level` must be an entered one.
std::string ParseResult::path(std::size_t level) const {
  std::string out(program_);
  for (std::size_t l = 1; l <= level; ++l) {
    out += ' ';
    out += levels_[l].command->name;
  }
  return out;
}

}  // namespace cmdline
