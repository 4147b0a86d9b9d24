// Completion that the program computes when the shell asks: ids, names and hosts that a script written at
// build time cannot know.
//
//   void note_ids(const cmdline::CompletionRequest& request, cmdline::Candidates& candidates) {
//     for (const Note& note : stored_notes()) candidates.add(note.id, note.title);
//   }
//   constexpr auto kNote = cmdline::positional("note", "NOTE", 1).complete_with(&note_ids);
//
//   int main(int argc, char** argv) {
//     const cmdline::CommandLine line(argc, argv);
//     if (const std::optional<int> answered = cmdline::answer_completion(kRoot, line)) return *answered;
//     auto parsed = cmdline::parse(kRoot, line);
//     ...
//   }
//
// The scripts of completion.h ask for such a value by running the program as
//   PROG --cmdline-complete=SHELL NODE ARG -- WORD... TYPED
// a first word that no command line of the program takes, and read what it writes as data, under a time
// limit; a program that fails, hangs or writes nothing gives no candidates. A program that never calls
// `answer_completion` does not link it; one asked anyway refuses the first word, as it would any unknown
// option, and the shell offers nothing.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ivrel/cmdline/check.h"
#include "ivrel/cmdline/command_line.h"
#include "ivrel/cmdline/definition.h"

namespace cmdline {

/// The first word of the scripts' question, before the shell's name.
inline constexpr std::string_view completion_question = "--cmdline-complete=";

/// What a completer is asked.
struct CompletionRequest {
  const Arg& argument;                      ///< whose value is completed
  std::string_view typed;                   ///< the start of the value typed so far; may be empty
  std::span<const std::string_view> words;  ///< the words before it, after the program's name, as typed
};

/// The candidates a completer gives, in the order given; a value that does not start with what was typed
/// is left out, so a completer may offer every value it knows.
class Candidates {
 public:
  /// For the value typed so far, `typed`; `one_a_line`: the shell takes one candidate a line (fish), so
  /// that a value holding a line break or a tab cannot be offered.
  explicit Candidates(std::string_view typed, bool one_a_line = false) : typed_(typed), one_a_line_(one_a_line) {}

  /// Offers `value`, with `help` shown beside it where the shell shows one (zsh, fish) on one line. An empty
  /// value is never offered.
  void add(std::string_view value, std::string_view help = {});

  /// How many were offered and kept.
  [[nodiscard]] std::size_t size() const noexcept { return count_; }
  /// The candidates as the scripts read them: each one's value and help, each ended by a NUL.
  [[nodiscard]] const std::string& answer() const noexcept { return answer_; }

 private:
  std::string_view typed_;
  bool one_a_line_;
  std::size_t count_ = 0;
  std::string answer_;
};

/// When `args` is the scripts' question about an argument of `tree` that has a completer, its answer: the
/// candidates (`Candidates::answer`) and a NUL, which tells the scripts that the answer is whole. A question
/// about anything else is answered with the NUL alone; what is not a question, with nothing.
[[nodiscard]] std::optional<std::string> completion_answer(const CheckedTree& tree,
                                                           std::span<const std::string_view> args);

/// When `line` is the scripts' question, writes the answer on standard output and gives the status to
/// exit with (0; 1 when it cannot be written); otherwise nothing, and the program goes on as usual.
[[nodiscard]] std::optional<int> answer_completion(const CheckedTree& tree, const CommandLine& line);

}  // namespace cmdline
