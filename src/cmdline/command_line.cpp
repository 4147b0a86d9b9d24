#include "ivrel/cmdline/command_line.h"

#include <utility>

#include "ivrel/platform/console.h"

namespace cmdline {

CommandLine::CommandLine(int argc, char** argv) : CommandLine(platform::arguments(argc, argv)) {}

CommandLine::CommandLine(std::vector<std::string> texts)
    : texts_(std::move(texts)), views_(texts_.begin(), texts_.end()) {}

}  // namespace cmdline
