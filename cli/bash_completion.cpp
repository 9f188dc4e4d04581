/*
 * Builds a whole bash function as text. The word lists are computed here from the CLI11 command
 * tree and written into the script as literals, so completing a word never runs the program. At
 * completion time the script takes the first word that is not an option as the command and picks
 * that command's list; the app's own words serve until a command is typed. The chip names go into
 * a branch for --chip that returns before any command is looked at.
 */
#include "cli/bash_completion.h"

namespace cli {
namespace {

// The words a command offers after it: its options (the hidden ones too are
// left out) and its subcommands.
std::string wordsOf(const CLI::App& command) {
  std::string words;
  const auto add = [&words](const std::string& word) {
    words += (words.empty() ? "" : " ") + word;
  };
  for (const CLI::Option* option : command.get_options()) {
    // An empty group is how CLI11 marks a hidden option.
    if (option->get_group().empty()) continue;
    // CLI11 keeps names without their dashes, so they are put back here: one for a short name, two
    // for a long one.
    for (const std::string& name : option->get_snames()) add("-" + name);
    for (const std::string& name : option->get_lnames()) add("--" + name);
  }
  // The filter that accepts everything matters: called without one, get_subcommands gives the
  // subcommands parsed on the command line, not those declared.
  for (const CLI::App* sub : command.get_subcommands([](const CLI::App*) { return true; }))
    add(sub->get_name());
  return words;
}

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

}  // namespace

std::string bashCompletion(const CLI::App& app, const std::vector<std::string>& chipNames) {
  std::string cases;
  for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; }))
    cases += "    " + command->get_name() + ") words=\"" + wordsOf(*command) + "\" ;;\n";
  return "# bash completion for tavrel-isp, made by the program from its command table.\n"
         "_tavrel_isp() {\n"
         "  local current=${COMP_WORDS[COMP_CWORD]} previous=${COMP_WORDS[COMP_CWORD - 1]}\n"
         "  local command=\"\" word words\n"
         "  for word in \"${COMP_WORDS[@]:1:COMP_CWORD - 1}\"; do\n"
         "    case $word in -*) ;; *) command=$word; break ;; esac\n"
         "  done\n"
         "  if [ \"$previous\" = --chip ]; then\n"
         "    mapfile -t COMPREPLY < <(compgen -W \"" +
         joined(chipNames) +
         "\" -- \"$current\")\n"
         "    return\n"
         "  fi\n"
         "  case $command in\n"
         "    \"\") words=\"" +
         wordsOf(app) + "\" ;;\n" + cases +
         "  esac\n"
         "  # A value or an image: bash's own file names (complete -o default).\n"
         "  case $current in -*) ;; *) [ -z \"$command\" ] || [ \"$command\" = results ] || return "
         ";; esac\n"
         "  mapfile -t COMPREPLY < <(compgen -W \"$words\" -- \"$current\")\n"
         "}\n"
         "complete -o default -F _tavrel_isp tavrel-isp\n";
}

}  // namespace cli
