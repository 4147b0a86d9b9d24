// Checks whose names, reasons and output hold what machine-read reports must escape: quotes, backslashes,
// control characters and bytes that are not UTF-8. Kept apart so that the other fixtures' goldens stay as they are.
#include <array>
#include <iostream>

#include "ivrel/checkrun/checkrun.h"

namespace {

using checkrun::CheckDescriptor;

void passes() {}

void writes_controls_and_bad_bytes() {
  std::cout << "tab\there\r\nbell\a escape\x1b[2J del\x7f nul" << '\0' << " form\f back\b\n";
  std::cout << "cut \xc3 lone \x80 surrogate \xed\xa0\x80 fine \xc3\xa9\n";
  checkrun::fail("line one\nline \"two\"\t\\end");
}

// An XML reader takes "]]>" for the end of a CDATA section, wherever it stands.
void writes_cdata_end() {
  std::cout << "<![CDATA[ nested ]]> and ]]]]> <tag attr=\"&amp;\">\n";
  checkrun::fail("ends ]]> early & <loudly>");
}

constexpr std::array checks{
    CheckDescriptor{.name = "ignored \"quoted\" \\ name",
                    .ignore = true,
                    .ignore_message = "waits for\nthe \x1b[1mnetwork\xff",
                    .source_path = "tests/checkrun/hostile \"output\"\\fixture.cpp",
                    .start_line = 1,
                    .start_col = 2,
                    .end_line = 3,
                    .end_col = 4,
                    .run = passes},
    CheckDescriptor{.name = "writes\tcontrols", .run = writes_controls_and_bad_bytes},
    CheckDescriptor{.name = "xml::writes <cdata> ]]> end", .run = writes_cdata_end},
};

constexpr std::array<const CheckDescriptor*, checks.size()> registration{&checks[0], &checks[1], &checks[2]};

}  // namespace

int main(int argc, char** argv) { return checkrun::run_main(argc, argv, registration); }
