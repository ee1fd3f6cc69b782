// Hand-built files for the launcher tests: TGA pictures byte by byte, and
// stub programs that report how they were started through a FIFO.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "launcher/LauncherHome.h"

struct TgaSpec {
  int width = 4;
  int height = 2;
  uint8_t bits = 24;
  uint8_t type = 2;
  uint8_t colourMap = 0;
  uint8_t descriptor = 0;  // 0x20: top-down
  uint8_t idLength = 0;
  int missingBytes = 0;    // cut from the end
};

// Pixel (x, y) counted in the order stored holds blue x, green y, red 7.
inline std::string TgaBytes(const TgaSpec& spec) {
  std::string bytes(18, '\0');
  bytes[0] = static_cast<char>(spec.idLength);
  bytes[1] = static_cast<char>(spec.colourMap);
  bytes[2] = static_cast<char>(spec.type);
  bytes[12] = static_cast<char>(spec.width & 0xff);
  bytes[13] = static_cast<char>(spec.width >> 8);
  bytes[14] = static_cast<char>(spec.height & 0xff);
  bytes[15] = static_cast<char>(spec.height >> 8);
  bytes[16] = static_cast<char>(spec.bits);
  bytes[17] = static_cast<char>(spec.descriptor);
  bytes += std::string(spec.idLength, 'I');
  const int pixelBytes = spec.bits / 8;
  for (int y = 0; y < spec.height; ++y) {
    for (int x = 0; x < spec.width; ++x) {
      bytes += static_cast<char>(x);
      bytes += static_cast<char>(y);
      bytes += static_cast<char>(7);
      if (pixelBytes == 4) bytes += static_cast<char>(255);
    }
  }
  bytes.resize(bytes.size() - static_cast<size_t>(spec.missingBytes));
  return bytes;
}

// A stub program at `relative` that writes "<its folder>|<argument count>|"
// and each argument followed by '|' into the FIFO `fifoRelative`.
inline std::string WriteStub(const LauncherHome& home, const std::string& relative,
                             const std::string& fifoRelative) {
  const std::string fifo = home.Path(fifoRelative);
  mkfifo(fifo.c_str(), 0600);
  const std::string path = home.Write(
      relative, "#!/bin/sh\n{ printf '%s|%s|' \"$PWD\" \"$#\"; for a in \"$@\"; do printf '%s|' \"$a\"; done; } > '" +
                    fifo + "'\n");
  chmod(path.c_str(), 0755);
  return path;
}

// What a stub reported, or "" when none wrote within the time limit.
inline std::string ReadStubReport(const LauncherHome& home, const std::string& fifoRelative,
                                  int timeoutMs = 60000) {
  const int fd = open(home.Path(fifoRelative).c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return "";
  std::string report;
  pollfd wait = {fd, POLLIN, 0};
  while (poll(&wait, 1, timeoutMs) > 0) {
    char block[512];
    const ssize_t got = read(fd, block, sizeof block);
    if (got <= 0) break;  // the stub closed its end
    report.append(block, static_cast<size_t>(got));
  }
  close(fd);
  return report;
}
