// Debug log and the one fatal-error path.
#pragma once

// The debug log. The shipped game writes nothing; with GROLVANE_LOG=1 the
// lines go to stderr, for developers.
void LogOpen(const char* fileName);
void LogPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogClose();

// Reports an error the game cannot continue from: closes the 3D display,
// shows the text in a box captioned "Tarvos Cup" (only when no fatal error
// is pending yet: one box per run), posts WM_FATALQUIT and a quit request,
// sets the pending-fatal flag and returns to the caller, which goes on with
// its failure value.
void FatalError(const char* text);

// Set by FatalError (and the file layer's fatal path); loaders stop when it
// is set. Cleared only by tests.
extern bool gFatalPending;
