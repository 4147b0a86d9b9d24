// Manual pages made from a command tree: one for the root and one for each
// shown command below it, in roff with man(7) macros, section 1.
//
//   for (const cmdline::ManPage& page : cmdline::render_manpages(tree, {.date = "2026-12-16"})) {
//     write(page.name + ".1", page.text);  // tool.1, tool-add.1, tool-remote-add.1, ...
//   }
//
// A page has NAME, SYNOPSIS (the usage line), DESCRIPTION (the about text),
// OPTIONS and ARGUMENTS (each with its help and default, as help shows them),
// SUBCOMMANDS, VERSION and SEE ALSO (the pages above and below it). Hidden
// commands have no page, and neither does the built-in `help`, whose words
// name commands. Every text of the tree is escaped for roff.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ivrel/cmdline/definition.h"

namespace cmdline {

struct ManualInfo {
  std::string_view program{};  ///< the name the pages go by; empty: the root's name
  std::string_view version{};  ///< empty: the root's version; no VERSION section when both are empty
  std::string_view date{};     ///< shown at the foot of each page, as given ("2026-12-16")
  /// Joins a command's path into its page's name: "tool-remote-add". A program whose subcommand's page
  /// would bear another program's name ("pkg config" and pkg-config(1)) picks another, such as "_".
  std::string_view separator = "-";
};

struct ManPage {
  std::string name;  ///< "tool-remote-add": the command's path joined by the separator; its file is name + ".1"
  std::string text;
};

/// The pages of `root` and of every shown command below it, the root's first, each before those below it.
[[nodiscard]] std::vector<ManPage> render_manpages(const Command& root, const ManualInfo& info = {});

}  // namespace cmdline
