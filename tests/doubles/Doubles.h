// Recording doubles of the services the engine core calls in other
// subsystems. They replace the real bodies at link time: tests link this
// object library instead of those subsystems.
#pragma once

#include <functional>
#include <string>
#include <vector>

class CarManagger;

namespace doubles {

// Every call, in order, as "Class::Operation" or "carN.Operation".
extern std::vector<std::string> calls;
void Record(const std::string& call);

// Back to a clean state: log, scripts and the engine's globals.
void Reset();

// The calls whose text starts with the prefix, in order.
std::vector<std::string> CallsStartingWith(const std::string& prefix);
// Index of the first call equal to `call` at or after `from`, or -1.
int IndexOf(const std::string& call, int from = 0);

// Scripts.
extern int rasteriserStartResult;                  // Rasteriser::Start
extern std::function<int(int car)> stepDue;        // CarManagger::StepDue per car index
extern std::function<void()> frontEndRun;          // FrontEnd::Run (default: quit)
extern std::function<void()> groundMapLoad;        // inside LoadGroundMap
extern std::function<void(int car)> carInit;       // inside CarManagger::Init
extern bool carListFull;                           // CarList::Add creates nothing
extern std::function<void()> endFrame;             // inside car 0's CarManagger::EndFrame

}  // namespace doubles
