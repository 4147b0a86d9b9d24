// Manual pages in roff (man(7) macros): one per shown command, worded as help
// words it, every text escaped so that no name or help text reads as a request.
#include "ivrel/cmdline/manpage.h"

#include <algorithm>
#include <cstdio>

#include "internal/wording.h"
#include "ivrel/cmdline/builtins.h"
#include "ivrel/cmdline/help.h"
#include "ivrel/text/escape.h"
#include "ivrel/text/utf8.h"

namespace cmdline {
namespace {

// An escape as messages show it ("\u{1b}"), its backslash printed by roff.
template <class Append>
void escaped(std::string& out, Append append) {
  std::string escape;
  append(escape);
  out += "\\e";
  out.append(escape, 1);
}

// Text as roff prints it: the escape character as \e; characters past ASCII as \[uXXXX],
// which needs no input encoding; a control character or a stray byte as messages show it;
// line breaks as spaces, so that nothing starts a line but what this file writes. With
// `minus`, '-' is the minus sign that options and commands are typed with, not a hyphen.
std::string roff(std::string_view text, bool minus = false) {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    const text::Decoded step = text::decode(text, at);
    at += step.length;
    const char32_t cp = step.code_point;
    if (!step.valid) {
      escaped(out, [&](std::string& escape) { text::append_byte_escape(escape, static_cast<unsigned char>(cp)); });
    } else if (cp == '\\') {
      out += "\\e";
    } else if (cp == '-' && minus) {
      out += "\\-";
    } else if (cp == '\n' || cp == '\r' || cp == '\t') {
      out += ' ';
    } else if (cp < 0x20 || (cp >= 0x7f && cp < 0xa0)) {
      escaped(out, [&](std::string& escape) { text::append_code_point_escape(escape, cp); });
    } else if (cp >= 0x80) {
      char name[16];
      std::snprintf(name, sizeof name, "\\[u%04X]", static_cast<unsigned>(cp));
      out += name;
    } else {
      out += static_cast<char>(cp);
    }
  }
  return out;
}

// Text lines: no leading or trailing blanks, broken between words to at most 80 bytes where the
// words allow (unless `one` line is wanted, as for the tag after .TP), each guarded so that a
// leading '.' or '\'' makes no request.
std::string line(std::string_view text, bool one = false) {
  constexpr std::size_t kWidth = 80;
  std::string out;
  std::string current;
  const auto finish = [&] {
    if (current.starts_with('.') || current.starts_with('\'')) current.insert(0, "\\&");
    out += current + '\n';
    current.clear();
  };
  std::size_t at = 0;
  while ((at = text.find_first_not_of(' ', at)) != std::string_view::npos) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    const std::string_view word = text.substr(at, end - at);
    if (!one && !current.empty() && current.size() + 1 + word.size() > kWidth) finish();
    if (!current.empty()) current += ' ';
    current += word;
    at = end;
  }
  if (current.empty()) current = "\\&";
  finish();
  return out;
}

// A macro argument in double quotes, in which a quote is \(dq.
std::string argument(std::string_view text) {
  std::string escaped = roff(text);
  std::string out = "\"";
  for (const char c : escaped) {
    if (c == '"') {
      out += "\\(dq";
    } else {
      out += c;
    }
  }
  return out + '"';
}

std::string bold(std::string_view text) { return "\\fB" + roff(text, true) + "\\fR"; }
std::string italic(std::string_view text) { return "\\fI" + roff(text, true) + "\\fR"; }

// A page name is a file name: a byte that a file name or a reader of SEE ALSO would trip on
// becomes '_'.
std::string page_name(std::string_view path_words) {
  std::string out(path_words);
  for (char& c : out) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7f || c == '/' || c == '\\' || c == '"' || c == '\'') c = '_';
  }
  return out;
}

struct Context {
  std::string program;
  std::string version;
  std::string_view date;
  std::string_view separator;
  std::vector<ManPage>* pages;
};

std::string sub_page_name(const std::string& parent, const Command& sub, const Context& context) {
  std::string joined = parent;
  joined += context.separator;
  joined += sub.name;
  return page_name(joined);
}

// Whether a subcommand of `parent` gets a page of its own.
bool has_page(const Command& parent, const Command& sub) {
  return internal::shown_subcommand(parent, sub) && &sub != &help_command;
}

std::string option_tag(const Arg& arg) {
  return internal::option_spelling(arg, "", [](const std::string& name) { return bold(name); },
                                   [](const std::string& value) { return italic(value); });
}

void add_page(const Command& command, const std::string& path, const std::string& name,
              const std::string& parent, std::vector<const Command*> ancestors, const Context& context) {
  std::string out = ".TH ";
  std::string title = name;
  for (char& c : title) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  out += argument(title) + " 1 " + argument(context.date) + ' ';
  out += argument(context.version.empty() ? context.program : context.program + ' ' + context.version);
  out += " \"User Commands\"\n";

  out += ".SH NAME\n";
  out += line(roff(name, true) + (command.about.empty() ? "" : " \\- " + roff(command.about)));

  // The usage line begins with the path as messages show it.
  const std::string usage = render_usage(command, path, ancestors);
  const std::string shown_path = text::shown(path);
  out += ".SH SYNOPSIS\n";
  if (usage.starts_with(shown_path)) {
    out += line(bold(shown_path) + roff(usage.substr(shown_path.size()), true));
  } else {
    out += line(roff(usage, true));
  }

  if (!command.about.empty()) out += ".SH DESCRIPTION\n" + line(roff(command.about));

  std::string options;
  std::string positionals;
  for (const Arg* taken : internal::arguments_taken(command, ancestors)) {
    const Arg& arg = *taken;
    if (internal::deprecated_option(arg, command, ancestors)) continue;
    std::string tag;
    if (arg.is_positional()) {
      internal::append_arg_display(tag, arg);
      tag = italic(tag);
    } else {
      tag = option_tag(arg);
    }
    std::string entry = ".TP\n" + line(tag, true);
    const std::string description = internal::described(arg);
    if (!description.empty()) entry += line(roff(description));
    // Possible values with help texts, one under the other, indented below the argument.
    const bool explained = std::any_of(arg.choices.begin(), arg.choices.end(),
                                       [](const Choice& choice) { return !choice.help.empty(); });
    if (arg.value_type() == ValueType::choice && explained) {
      entry += ".RS\n";
      for (const Choice& choice : arg.choices) {
        entry += ".TP\n" + line(bold(choice.name), true);
        if (!choice.help.empty()) entry += line(roff(choice.help));
      }
      entry += ".RE\n";
    }
    (arg.is_positional() ? positionals : options) += entry;
  }
  if (!options.empty()) out += ".SH OPTIONS\n" + options;
  if (!positionals.empty()) out += ".SH ARGUMENTS\n" + positionals;

  std::vector<std::string> see_also;
  if (!parent.empty()) see_also.push_back(parent);
  std::string listed;
  for (const Command& sub : subcommands(command)) {
    if (!internal::shown_subcommand(command, sub)) continue;
    listed += ".TP\n" + line(bold(sub.name), true);
    if (!sub.about.empty()) listed += line(roff(sub.about));
    if (has_page(command, sub)) see_also.push_back(sub_page_name(name, sub, context));
  }
  if (!listed.empty()) out += ".SH SUBCOMMANDS\n" + listed;

  if (!context.version.empty()) out += ".SH VERSION\n" + line(roff(context.program + ' ' + context.version));

  if (!see_also.empty()) {
    out += ".SH SEE ALSO\n";
    std::string links;
    for (const std::string& page : see_also) {
      if (!links.empty()) links += ", ";
      links += bold(page) + "(1)";
    }
    out += line(links);
  }
  context.pages->push_back({name, std::move(out)});

  ancestors.push_back(&command);
  for (const Command& sub : command.subcommands) {
    if (!has_page(command, sub)) continue;
    add_page(sub, path + ' ' + std::string(sub.name), sub_page_name(name, sub, context), name, ancestors,
             context);
  }
}

}  // namespace

std::vector<ManPage> render_manpages(const Command& root, const ManualInfo& info) {
  std::vector<ManPage> pages;
  const Context context{
      .program = std::string(info.program.empty() ? root.name : info.program),
      .version = std::string(info.version.empty() ? root.version : info.version),
      .date = info.date,
      .separator = info.separator,
      .pages = &pages,
  };
  add_page(root, context.program, page_name(context.program), {}, {}, context);
  return pages;
}

}  // namespace cmdline
