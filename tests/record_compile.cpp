// A record whose member disagrees with the argument that fills it, built by
// CTest only: with IVREL_OPTIONAL_INTO_TEXT an argument that may be absent
// fills a text that always holds one, with IVREL_TEXT_INTO_PATH a text
// argument fills a path, and the build must fail. Without either the same
// file must build, so that a failure has no other cause.
#include <cstddef>
#include <optional>
#include <string>

#include "ivrel/cli/fields.h"

namespace {

struct Note {
  std::string title;
  std::optional<cli::Path> attachment;
  static constexpr auto description = cli::describe(
      {.name = "note"},
#ifdef IVREL_OPTIONAL_INTO_TEXT
      cli::field(cmdline::positional("title", "TITLE", 1), &Note::title),
#else
      cli::field(cmdline::positional("title", "TITLE", 1).required(), &Note::title),
#endif
#ifdef IVREL_TEXT_INTO_PATH
      cli::field(cmdline::option("attachment", "FILE"), &Note::attachment));
#else
      cli::field(cmdline::option<cmdline::ValueType::path>("attachment", "FILE"), &Note::attachment));
#endif
};

}  // namespace

std::size_t note_fields() { return cli::field_count<Note>(); }
