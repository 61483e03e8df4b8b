/*
 * Finds programs on PATH and runs them with posix_spawn, blocking the caller until the child ends.
 * run() expects a path such as find() returns, because posix_spawn does not search PATH. It
 * redirects the child's input and output, reads the pipe to its end if output is wanted, and only
 * then collects the exit status.
 */
#include "engine/services/external_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/core/log.h"

extern char** environ;

namespace eng {

// Names containing a slash are refused and empty PATH entries skipped, so the current directory is
// not searched through an empty entry.
std::string ExternalProcess::find(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos) return {};
  const char* path = std::getenv("PATH");
  if (!path) return {};
  std::string dirs(path);
  std::size_t start = 0;
  // For "/usr/bin:/bin" (13 characters) start goes 0, 9, 14, and 14 ends the loop.
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    if (!dir.empty()) {
      std::string candidate = dir + "/" + name;
      // Directories can carry the execute bit too, hence the regular-file test.
      struct stat st {};
      if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
          ::access(candidate.c_str(), X_OK) == 0) {
        return candidate;
      }
    }
    start = end + 1;
  }
  return {};
}

bool ExternalProcess::run(const std::vector<std::string>& args, std::string* output,
                          int& exitCode) {
  exitCode = -1;
  if (args.empty()) return false;
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  int pipeFds[2] = {-1, -1};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (output) {
    // O_CLOEXEC closes both pipe ends in the child, while the copy dup2 makes on stdout stays
    // open.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
      posix_spawn_file_actions_destroy(&actions);
      return false;
    }
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  int rc = ::posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end must be closed before reading, or read() would never report the end of
  // the output.
  if (output) ::close(pipeFds[1]);
  if (rc != 0) {
    if (output) ::close(pipeFds[0]);
    Log::warning("Cannot start " + args[0] + ": " + std::strerror(rc));
    return false;
  }
  if (output) {
    char buffer[4096];
    for (;;) {
      ssize_t n = ::read(pipeFds[0], buffer, sizeof(buffer));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      // Past the limit the data is still read but dropped; otherwise the child could block on a
      // full pipe.
      if (output->size() < 64 * 1024) output->append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child killed by a signal leaves exitCode at -1, yet run() returns true because it did start.
  if (WIFEXITED(status)) exitCode = WEXITSTATUS(status);
  return true;
}

}  // namespace eng
