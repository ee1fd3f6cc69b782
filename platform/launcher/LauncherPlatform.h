// What the launcher asks of the operating system besides the file layer:
// the single-instance lock, file tests that never follow links, the current
// folder and starting other programs. The launcher's window lives in
// platform/launcher/LauncherWindow.h.
#pragma once

#include <string>
#include <vector>

enum InstanceLock {
  INSTANCE_ACQUIRED,  // this process holds the lock until it ends
  INSTANCE_RUNNING,   // another process holds it
  INSTANCE_FAILED,    // the lock file could not be made or locked
};
// Opens (making it when missing) the lock file with close-on-exec, so the
// programs started later do not inherit it, and takes an exclusive lock
// without waiting. The descriptor stays open for the life of the process;
// a crash releases the lock with it.
InstanceLock PlatformLockSingleInstance(const std::string& lockPath);

// True when the path names a regular file itself (a symlink is not one).
bool PlatformIsRegularFile(const std::string& path);
// Deletes the file when it is a regular file; false otherwise or on failure.
bool PlatformDeleteRegularFile(const std::string& path);
// The process's current folder, absolute; false when it cannot be read.
bool PlatformCurrentFolder(std::string* folder);
// The environment variable's value; false when unset or empty.
bool PlatformEnvValue(const char* name, std::string* value);

// Starts arguments[0] with exactly these arguments and the launcher's
// environment, in the folder (empty = the launcher's own; the launcher's
// current folder never changes). A program without '/' is searched on PATH.
// False when the program could not be started. Children are reaped as they
// end, so none lingers as a zombie.
bool PlatformStartProgram(const std::vector<std::string>& arguments, const std::string& folder);
