// The launcher's POSIX services: flock, lstat, getcwd and posix_spawn.
#include "platform/launcher/LauncherPlatform.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

extern char** environ;

namespace {

// The children still running. The SIGCHLD handler reaps only these, so a
// host process's own children (a test's helpers) are left to their owner.
constexpr int MaxChildren = 64;
volatile sig_atomic_t gChildren[MaxChildren];

void ReapChildren(int) {
  const int savedErrno = errno;
  for (int i = 0; i < MaxChildren; ++i) {
    const pid_t pid = gChildren[i];
    if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == pid) gChildren[i] = 0;
  }
  errno = savedErrno;
}

void InstallReaper() {
  static bool installed = false;
  if (installed) return;
  struct sigaction action = {};
  action.sa_handler = ReapChildren;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGCHLD, &action, nullptr);
  installed = true;
}

void RememberChild(pid_t pid) {
  for (int i = 0; i < MaxChildren; ++i) {
    if (gChildren[i] == 0) {
      gChildren[i] = pid;
      break;
    }
  }
  ReapChildren(0);  // one that ended before it was remembered
}

}  // namespace

InstanceLock PlatformLockSingleInstance(const std::string& lockPath) {
  const int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return INSTANCE_FAILED;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const bool running = errno == EWOULDBLOCK;
    close(fd);
    return running ? INSTANCE_RUNNING : INSTANCE_FAILED;
  }
  return INSTANCE_ACQUIRED;  // fd stays open: it is the lock
}

bool PlatformIsRegularFile(const std::string& path) {
  struct stat info;
  return !path.empty() && lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool PlatformDeleteRegularFile(const std::string& path) {
  return PlatformIsRegularFile(path) && unlink(path.c_str()) == 0;
}

bool PlatformCurrentFolder(std::string* folder) {
  char* path = getcwd(nullptr, 0);
  if (path == nullptr) return false;
  *folder = path;
  std::free(path);
  return true;
}

bool PlatformEnvValue(const char* name, std::string* value) {
  const char* text = std::getenv(name);
  if (text == nullptr || text[0] == '\0') return false;
  *value = text;
  return true;
}

bool PlatformStartProgram(const std::vector<std::string>& arguments, const std::string& folder) {
  if (arguments.empty() || arguments[0].empty()) return false;
  InstallReaper();
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  // SIGCHLD is held until the child is on the list, so the reaper cannot miss it.
  sigset_t childSignal, previous;
  sigemptyset(&childSignal);
  sigaddset(&childSignal, SIGCHLD);
  sigprocmask(SIG_BLOCK, &childSignal, &previous);
  pid_t pid = 0;
  // glibc reports a failed exec as the result of posix_spawn.
  const int result = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  if (result == 0) RememberChild(pid);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  posix_spawn_file_actions_destroy(&actions);
  return result == 0;
}
