// The bash completion script of tavrel-isp, made from its own command table,
// so a command or option added there completes without another list to keep.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

namespace cli {

// Commands, each command's options and subcommands, chip names after --chip,
// and file names elsewhere (bash's default).
std::string bashCompletion(const CLI::App& app, const std::vector<std::string>& chipNames);

}  // namespace cli
