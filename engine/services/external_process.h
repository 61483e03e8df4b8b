#pragma once
// Running a desktop helper program (notify-send, zenity) without a shell: arguments are
// passed as they are, so text from the game or a file name can never become a command.
#include <string>
#include <vector>

namespace eng {

class ExternalProcess {
 public:
  // The full path of an executable found on PATH, or "" when there is none.
  static std::string find(const std::string& name);
  // Runs `args` (args[0] is the program path) and waits for it. Standard output is captured
  // into `output` when given (at most 64 KiB). Returns false when it could not be started;
  // `exitCode` is the program's exit status, or -1 when it did not exit normally.
  static bool run(const std::vector<std::string>& args, std::string* output, int& exitCode);
};

}  // namespace eng
