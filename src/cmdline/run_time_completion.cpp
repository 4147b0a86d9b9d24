// Answers a completion script's question about a value that only the program can complete. The script
// names the argument by the numbers completion.cpp gave it: its command's place in a depth-first walk
// of the tree (the root 0, the built-in help skipped), and the argument's place among those the command
// takes.
#include "ivrel/cmdline/run_time_completion.h"

#include <charconv>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "internal/wording.h"
#include "ivrel/cmdline/builtins.h"
#include "ivrel/platform/console.h"

namespace cmdline {
namespace {

std::optional<std::size_t> number(std::string_view text) {
  std::size_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The command numbered `wanted`, with the commands above it; counts on in `next` while looking.
const Command* find_node(const Command& command, std::size_t wanted, std::size_t& next,
                         std::vector<const Command*>& ancestors) {
  if (next++ == wanted) return &command;
  ancestors.push_back(&command);
  for (const Command& sub : subcommands(command)) {
    if (&sub == &help_command) continue;
    if (const Command* found = find_node(sub, wanted, next, ancestors)) return found;
  }
  ancestors.pop_back();
  return nullptr;
}

}  // namespace

void Candidates::add(std::string_view value, std::string_view help) {
  // An empty value would end the answer early: the scripts read one as its end.
  if (value.empty() || !value.starts_with(typed_)) return;
  // A shell string holds no NUL, and a shell that reads a line a candidate cannot offer a line break.
  for (const char c : value) {
    if (c == '\0' || (one_a_line_ && (c == '\n' || c == '\r' || c == '\t'))) return;
  }
  answer_ += value;
  answer_ += '\0';
  answer_ += internal::one_line(help);  // a NUL, which would end it, becomes a space too
  answer_ += '\0';
  ++count_;
}

std::optional<std::string> completion_answer(const CheckedTree& tree, std::span<const std::string_view> args) {
  if (args.size() < 2 || !args[1].starts_with(completion_question)) return std::nullopt;
  const std::string_view shell = args[1].substr(completion_question.size());
  // PROG --cmdline-complete=SHELL NODE ARG -- WORD... TYPED
  const std::string nothing(1, '\0');  // the end of an answer, with no candidate before it
  if (args.size() < 6 || args[4] != "--") return nothing;
  const std::optional<std::size_t> node = number(args[2]);
  const std::optional<std::size_t> at = number(args[3]);
  if (!node || !at) return nothing;
  std::size_t next = 0;
  std::vector<const Command*> ancestors;
  const Command* command = find_node(tree.root(), *node, next, ancestors);
  if (command == nullptr) return nothing;
  const std::vector<const Arg*> taken = internal::arguments_taken(*command, ancestors);
  if (*at >= taken.size() || taken[*at]->complete == nullptr) return nothing;

  const std::span<const std::string_view> words = args.subspan(5, args.size() - 6);
  Candidates candidates(args.back(), shell == "fish");
  taken[*at]->complete(CompletionRequest{.argument = *taken[*at], .typed = args.back(), .words = words}, candidates);
  return candidates.answer() + nothing;
}

std::optional<int> answer_completion(const CheckedTree& tree, const CommandLine& line) {
  const std::optional<std::string> answer = completion_answer(tree, line.args());
  if (!answer) return std::nullopt;
  return platform::write(platform::Stream::out, *answer) ? 0 : 1;
}

}  // namespace cmdline
