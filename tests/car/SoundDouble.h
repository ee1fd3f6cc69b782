// A sound manager for tests of the car code, linked in place of the audio
// group: it plays nothing and records each call as "stopall", "play<n>" or
// "stop<n>" (n the sound's index).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace sounddouble {

// The recorded calls, in order, while `sink` is left empty.
extern std::vector<std::string> calls;
// Where the calls go instead, when set.
extern std::function<void(const std::string&)> sink;

}  // namespace sounddouble
