// The game's one door to the operating system: window, message queue,
// message boxes, ticks, files. Everything here sits over SDL2 and POSIX;
// nothing outside platform/ includes their headers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// ---------------------------------------------------------------------------
// Window and messages

struct PlatformWindow;                  // opaque; one SDL window
using WindowHandle = PlatformWindow*;   // nullptr = no window

// Message numbers the game sees. The system ones keep their Win32 values so
// that logs read the same; the game's own start at 1025.
enum : uint32_t {
  WM_NULL = 0x0000,
  WM_DESTROY = 0x0002,
  WM_PAINT = 0x000F,
  WM_CLOSE = 0x0010,
  WM_QUIT = 0x0012,
  WM_SYSCOMMAND = 0x0112,
  WM_USER = 0x0400,
};

struct Message {
  WindowHandle window = nullptr;
  uint32_t message = WM_NULL;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
};

// The window procedure of the game window; called by DispatchMessage and,
// synchronously, with WM_DESTROY when the window is destroyed.
using WindowProcFn = intptr_t (*)(WindowHandle window, uint32_t message, uintptr_t wParam,
                                  intptr_t lParam);

// Starts SDL's video and event subsystems. Returns false when there is no
// display, or with GROLVANE_HEADLESS=1; the message queue works without one.
bool PlatformInitVideo();
void PlatformShutdownVideo();
bool PlatformHasVideo();

// The one window procedure (there is one window class).
void PlatformSetWindowProc(WindowProcFn proc);

// Called before the window is created so the renderer can set its pixel
// format attributes first; nullptr = none.
using BeforeWindowFn = void (*)();
void PlatformSetBeforeWindowHook(BeforeWindowFn hook);

// A borderless OpenGL-capable window at (0, 0), cursor hidden. Full screen
// only when GROLVANE_FULLSCREEN=1. Returns nullptr on failure.
WindowHandle PlatformCreateWindow(const char* title, int width, int height);
// Sends WM_DESTROY to the window procedure, then destroys the window.
bool PlatformDestroyWindow(WindowHandle window);
void PlatformShowWindow(WindowHandle window);
bool PlatformSetFocus(WindowHandle window);
void PlatformHideCursor();
// Size and title as the window system sees them (tests, renderer).
bool PlatformGetWindowSize(WindowHandle window, int* width, int* height);
std::string PlatformGetWindowTitle(WindowHandle window);
bool PlatformSetWindowSize(WindowHandle window, int width, int height);
// The SDL window behind the handle, for the OpenGL back end only.
void* PlatformNativeWindow(WindowHandle window);
// The game window (the oldest live window); nullptr when there is none.
WindowHandle PlatformGameWindow();

// Message queue semantics as the game loop relies on them:
// PeekMessage takes one posted message (or, once the queue is empty and a quit
// was requested, WM_QUIT) without waiting; WaitMessage blocks until a message
// is waiting. Both pump the window system's events first.
bool PeekMessage(Message* out);
void WaitMessage();
bool PostMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
void PostQuitMessage(int exitCode);
intptr_t DispatchMessage(const Message& message);
intptr_t DefWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Pumps window-system events into the input state without touching the
// queued game messages; for the front end's modal loops. Runs the pump hook
// first, with or without a display.
void PlatformPumpEvents();
// Called by every PlatformPumpEvents (so by PeekMessage, WaitMessage and the
// modal loops too): the audio layer hands the music's notifications to the
// game here. nullptr = none.
using PumpHookFn = void (*)();
void PlatformSetPumpHook(PumpHookFn hook);
// Drops every queued message with this number (the quit request stays).
int PlatformDiscardMessages(uint32_t message);
// Empties the queue and the quit request (tests).
void PlatformResetMessages();
// Tests: called by WaitMessage when nothing is waiting and no window system
// event source exists, so a scripted test can post the next message.
using WaitHookFn = void (*)();
void PlatformSetWaitHook(WaitHookFn hook);

// The game program's SIGTERM and SIGINT: the next pump closes the game
// window as the window system's close would (without a window it requests
// the quit), so the program ends through its normal shut-down. A signal that
// comes while a message box is open ends the process at once with exit code
// 0: the box cannot be closed from outside, and the only boxes are errors.
// Installed before the window system starts, which then keeps it.
void PlatformCatchQuitSignals();

// Keeps the memory freed by large allocations in the process instead of
// giving it back to the system at every free (see Heap.cpp). Called once at
// the start of the program, before anything is allocated in earnest.
void PlatformKeepHeap();

// True while the game window has the keyboard focus.
bool PlatformWindowHasFocus();

// True once after the window system lost a window's picture and wants it
// drawn again (the window mapped late by a window manager, uncovered,
// restored or resized): a loop that draws only on demand draws its frame
// again. The pump notes it; taking it clears it.
bool PlatformTakeWindowExposed();
void PlatformNoteWindowExposed();

// ---------------------------------------------------------------------------
// Message boxes

enum : uint32_t {
  MB_OK = 0x0000,
  MB_ICONERROR = 0x0010,
  MB_ICONWARNING = 0x0030,
};
// What MessageBox returns: the only button is OK.
enum : int { IDOK = 1 };
// Always printed to stderr; shown in a box unless GROLVANE_NONINTERACTIVE=1.
int MessageBox(WindowHandle owner, const char* text, const char* caption, uint32_t flags);
bool PlatformNonInteractive();

// Ends the process at once with the code.
[[noreturn]] void ExitProcess(int exitCode);

// ---------------------------------------------------------------------------
// Time

// Monotonic milliseconds since program start plus a fixed offset, so it is
// never 0 and far from the signed wrap. Compare ticks with TickDiff.
uint32_t GetTickCount();
// a - b as a signed distance: correct across the 2^32 wrap.
inline int32_t TickDiff(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b); }
// Wall-clock milliseconds for the frame clock (Linux clock() counts CPU time).
uint32_t PlatformWallClockMs();
void Sleep(uint32_t milliseconds);

// Tests inject a clock: nullptr restores the real one.
using TickSourceFn = uint32_t (*)();
void PlatformSetTickSource(TickSourceFn source);
void PlatformSetWallClockSource(TickSourceFn source);

// ---------------------------------------------------------------------------
// Files

// Turns a game path ('\' or '/' separated, any case) into the path on disk:
// every existing component is matched without regard to case. A folder may
// hold several names that differ only in case ("Terrain/" and "terrain/"):
// the exact spelling is tried first, then each other spelling in byte-wise
// sorted order, and a path is missing only when no combination leads to it.
// For reading, false when the file does not exist. For writing, an existing
// file is the target wherever it lies; otherwise the first existing folder
// chain in that same order (so the exact-case folder when there is one, never
// a new twin) gets the leaf as given. The caller's string is never changed.
bool PlatformResolvePath(const char* gamePath, bool forWrite, std::string* diskPath);
// fopen through PlatformResolvePath; mode "rb" or "wb". For reading only a
// regular file opens: a folder, device or pipe gives nullptr (errno EISDIR).
// The game saves through PlatformBeginSave instead, which never leaves a
// half-written file.
FILE* PlatformOpenFile(const char* gamePath, const char* mode);
// Deletes a file on disk; on failure *errorCode holds errno.
bool PlatformDeleteFile(const char* gamePath, int* errorCode);
// Forgets the cached directory listings (after files were created elsewhere).
void PlatformForgetDirectories();
// Makes the folder gamePath and every missing folder above it; each existing
// component is matched as PlatformResolvePath matches it, so "saved\data"
// goes into an existing "Saved". True when the folder exists afterwards.
bool PlatformMakeFolders(const char* gamePath);

// ---------------------------------------------------------------------------
// Saving files
//
// Every file the game writes is saved this way: the bytes go to a temporary
// file in the target's folder (the target's name + ".<pid>-<n>.tmp", a name
// no file chooser lists, with the permissions of the target it replaces),
// every write is checked, then the file is flushed, synced to disk, closed
// and renamed over the target, which is resolved as
// PlatformResolvePath resolves it for writing: "saved\AUTOSAVE.rpl" replaces
// an existing "Saved/autosave.rpl" instead of making a twin. A save that
// fails anywhere removes its temporary file and leaves the old target byte
// for byte as it was (or absent, if there was none).

struct PlatformSave;  // opaque; one save in progress

// Starts a save of gamePath. nullptr (errno set) when the target's folder
// does not exist or the temporary file cannot be made.
PlatformSave* PlatformBeginSave(const char* gamePath);
// Appends the bytes at the stream's position. False when the write failed;
// from then on every write and the commit fail too.
bool PlatformSaveWrite(PlatformSave* save, const void* bytes, size_t count);
// The temporary file's stream, for its position and size (and seeking back
// to patch a header); the bytes themselves go through PlatformSaveWrite.
FILE* PlatformSaveStream(PlatformSave* save);
// Flushes, syncs, closes and renames over the target. True when the target
// now holds exactly the bytes written; false (errno set) when any step, or
// any earlier write, failed: the old target is kept. Frees the save either
// way; nullptr gives false.
bool PlatformCommitSave(PlatformSave* save);
// Gives the save up: the temporary file is removed, the target untouched.
// Frees the save; nullptr is allowed.
void PlatformAbandonSave(PlatformSave* save);
// Begin, one write, commit.
bool PlatformSaveFile(const char* gamePath, const void* bytes, size_t count);

// Tests: the steps of a save that a fault can make fail, as the system would
// (a full disk, an I/O error); CI runs as root, where a read-only folder
// fails nothing.
enum PlatformSaveFault : int {
  SAVE_FAULT_NONE = 0,
  SAVE_FAULT_WRITE,   // the nth PlatformSaveWrite of each save (from 1)
  SAVE_FAULT_FLUSH,
  SAVE_FAULT_SYNC,
  SAVE_FAULT_CLOSE,
  SAVE_FAULT_RENAME,
};
// Every later save fails at that step until SAVE_FAULT_NONE is set.
void PlatformSetSaveFault(PlatformSaveFault fault, int nthWrite = 1);
