/*
 * Keeps the arguments as owned strings, with views into them and the environment; the views last
 * only as long as those strings.
 */
#include "ivrel/cmdline/command_line.h"

#include <utility>

#include "ivrel/platform/console.h"

namespace cmdline {

CommandLine::CommandLine(int argc, char** argv)
    : CommandLine(platform::arguments(argc, argv), Environment::of_process()) {}

CommandLine::CommandLine(std::vector<std::string> texts, Environment environment)
    : texts_(std::move(texts)), views_(texts_.begin(), texts_.end()), environment_(std::move(environment)) {}

}  // namespace cmdline
