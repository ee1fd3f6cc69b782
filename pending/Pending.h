// Shared by the placeholder bodies of the groups that are not built yet.
#pragma once

#include <cstdio>

// Says once per group, on stderr, that the group is still a placeholder.
#define PENDING_NOTICE(group)                                          \
  do {                                                                 \
    static bool said = false;                                          \
    if (!said) {                                                       \
      said = true;                                                     \
      std::fprintf(stderr, "pending: %s is not built yet\n", group);   \
    }                                                                  \
  } while (0)
