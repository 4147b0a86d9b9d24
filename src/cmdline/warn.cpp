/*
 * Writes the warnings of a parse to standard error, one line each, gathered into a single write;
 * the result is false only when that write fails, so no warnings count as success.
 */
#include "ivrel/cmdline/finish.h"

#include <string>
#include <vector>

#include "internal/finishing.h"
#include "internal/wording.h"

namespace cmdline {

bool warn(const ParseResult& result) {
  const std::vector<std::string> warnings = result.warnings();
  if (warnings.empty()) return true;
  const Styles& styles = internal::styles_for(platform::Stream::err);
  std::string out;
  for (const std::string& warning : warnings) {
    out += internal::styled(styles.value, styles.reset, "warning:");
    out += ' ' + warning + '\n';
  }
  return platform::write(platform::Stream::err, out);
}

}  // namespace cmdline
