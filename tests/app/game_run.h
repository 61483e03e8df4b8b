#pragma once
// Runs the game executable (BUSGAME_EXE) with arguments and collects what it printed and its exit
// code, for the tests that check whole runs.
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace app_test {

struct RunResult {
  int exitCode = -1;
  std::string output;  // stdout and stderr
};

inline RunResult runGame(const std::string& arguments) {
  std::string command = std::string("\"") + BUSGAME_EXE + "\" " + arguments + " 2>&1";
  RunResult r;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) r.output.append(buffer, n);
  int status = pclose(pipe);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

}  // namespace app_test
