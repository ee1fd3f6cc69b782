// The launcher's window over SDL2's window surface, with SDL2_ttf captions
// in a font found through fontconfig.
#include "platform/launcher/LauncherWindow.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cstring>

namespace {

SDL_Window* gWindow = nullptr;
TTF_Font* gFont = nullptr;

SDL_Surface* Surface() { return gWindow != nullptr ? SDL_GetWindowSurface(gWindow) : nullptr; }

// The file of DejaVu Sans Bold, or "" when fontconfig does not have it
// (fontconfig always offers some font; only this family is accepted).
std::string FindFontFile() {
  std::string path;
  if (!FcInit()) return path;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans:bold"));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcChar8* family = nullptr;
  FcChar8* file = nullptr;
  int weight = 0;
  if (match != nullptr && FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
      FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
      FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch &&
      std::strcmp(reinterpret_cast<const char*>(family), "DejaVu Sans") == 0 && weight >= FC_WEIGHT_BOLD) {
    path = reinterpret_cast<const char*>(file);
  }
  if (match != nullptr) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  FcFini();  // the launcher asks fontconfig once; its caches go with it
  return path;
}

}  // namespace

bool LauncherWindowOpen(const char* title, int width, int height, const std::string& iconPath) {
  if (gWindow != nullptr) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  gWindow = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_HIDDEN);
  if (gWindow == nullptr) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  if (SDL_Surface* icon = iconPath.empty() ? nullptr : SDL_LoadBMP(iconPath.c_str())) {
    SDL_SetWindowIcon(gWindow, icon);
    SDL_FreeSurface(icon);
  }
  LauncherFillBlack();
  return true;
}

void LauncherWindowShow() {
  if (gWindow == nullptr) return;
  SDL_ShowWindow(gWindow);
  LauncherPresent();
}

void LauncherWindowClose() {
  if (gFont != nullptr) {
    TTF_CloseFont(gFont);
    gFont = nullptr;
    TTF_Quit();
  }
  if (gWindow != nullptr) {
    SDL_DestroyWindow(gWindow);
    gWindow = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}

bool LauncherFontOpen(int maxLineHeight) {
  if (gFont != nullptr) return true;
  const std::string file = FindFontFile();
  if (file.empty() || TTF_Init() != 0) return false;
  gFont = TTF_OpenFont(file.c_str(), 1);
  if (gFont == nullptr) {
    TTF_Quit();
    return false;
  }
  int best = 0;
  for (int points = 1; points <= 4 * maxLineHeight; ++points) {
    if (TTF_SetFontSize(gFont, points) != 0) break;
    if (TTF_FontHeight(gFont) <= maxLineHeight) best = points;
  }
  if (best == 0 || TTF_SetFontSize(gFont, best) != 0) {
    TTF_CloseFont(gFont);
    gFont = nullptr;
    TTF_Quit();
    return false;
  }
  return true;
}

bool LauncherMeasureText(const std::string& text, int* width, int* height) {
  return gFont != nullptr && TTF_SizeUTF8(gFont, text.c_str(), width, height) == 0;
}

void LauncherFillBlack() {
  SDL_Surface* surface = Surface();
  if (surface != nullptr) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
}

void LauncherBlitPicture(const uint8_t* pixels, int width, int height, int x, int y) {
  SDL_Surface* surface = Surface();
  if (surface == nullptr || pixels == nullptr) return;
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_BGR24);
  if (picture == nullptr) return;
  for (int row = 0; row < height; ++row) {
    std::memcpy(static_cast<uint8_t*>(picture->pixels) + row * picture->pitch, pixels + row * width * 3,
                static_cast<size_t>(width) * 3);
  }
  SDL_Rect place = {x, y, width, height};
  SDL_BlitSurface(picture, nullptr, surface, &place);
  SDL_FreeSurface(picture);
}

void LauncherDrawText(const std::string& text, int x, int y, uint8_t grey) {
  SDL_Surface* surface = Surface();
  if (surface == nullptr || gFont == nullptr || text.empty()) return;
  const SDL_Color ink = {grey, grey, grey, 255};
  const SDL_Color black = {0, 0, 0, 255};
  SDL_Surface* rendered = TTF_RenderUTF8_Shaded(gFont, text.c_str(), ink, black);
  if (rendered == nullptr) return;
  SDL_Rect place = {x, y, rendered->w, rendered->h};
  SDL_BlitSurface(rendered, nullptr, surface, &place);
  SDL_FreeSurface(rendered);
}

void LauncherPresent() {
  if (gWindow != nullptr) SDL_UpdateWindowSurface(gWindow);
}

bool LauncherWaitEvent(LauncherEvent* event) {
  SDL_Event sdl;
  if (SDL_WaitEvent(&sdl) == 0) return false;
  *event = LauncherEvent();
  switch (sdl.type) {
    case SDL_QUIT:
      event->kind = LAUNCHER_EVENT_QUIT;
      break;
    case SDL_WINDOWEVENT:
      if (sdl.window.event == SDL_WINDOWEVENT_CLOSE) event->kind = LAUNCHER_EVENT_QUIT;
      if (sdl.window.event == SDL_WINDOWEVENT_EXPOSED) event->kind = LAUNCHER_EVENT_EXPOSE;
      break;
    case SDL_MOUSEMOTION:
      event->kind = LAUNCHER_EVENT_MOTION;
      event->x = sdl.motion.x;
      event->y = sdl.motion.y;
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (sdl.button.button == SDL_BUTTON_LEFT) {
        event->kind = LAUNCHER_EVENT_CLICK;
        event->x = sdl.button.x;
        event->y = sdl.button.y;
      }
      break;
    case SDL_KEYDOWN:
      if (sdl.key.keysym.sym == SDLK_ESCAPE) event->kind = LAUNCHER_EVENT_ESCAPE;
      break;
    default:
      break;
  }
  return true;
}

bool LauncherPushEvent(const LauncherEvent& event) {
  if (gWindow == nullptr) return false;
  SDL_Event sdl = {};
  const Uint32 windowId = SDL_GetWindowID(gWindow);
  switch (event.kind) {
    case LAUNCHER_EVENT_QUIT:
      sdl.type = SDL_QUIT;
      break;
    case LAUNCHER_EVENT_EXPOSE:
      sdl.type = SDL_WINDOWEVENT;
      sdl.window.windowID = windowId;
      sdl.window.event = SDL_WINDOWEVENT_EXPOSED;
      break;
    case LAUNCHER_EVENT_MOTION:
      sdl.type = SDL_MOUSEMOTION;
      sdl.motion.windowID = windowId;
      sdl.motion.x = event.x;
      sdl.motion.y = event.y;
      break;
    case LAUNCHER_EVENT_CLICK:
      sdl.type = SDL_MOUSEBUTTONDOWN;
      sdl.button.windowID = windowId;
      sdl.button.button = SDL_BUTTON_LEFT;
      sdl.button.state = SDL_PRESSED;
      sdl.button.x = event.x;
      sdl.button.y = event.y;
      break;
    case LAUNCHER_EVENT_ESCAPE:
      sdl.type = SDL_KEYDOWN;
      sdl.key.windowID = windowId;
      sdl.key.state = SDL_PRESSED;
      sdl.key.keysym.sym = SDLK_ESCAPE;
      sdl.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
      break;
    case LAUNCHER_EVENT_OTHER:
      sdl.type = SDL_USEREVENT;
      break;
  }
  return SDL_PushEvent(&sdl) == 1;
}

bool LauncherReadPixel(int x, int y, uint8_t rgb[3]) {
  SDL_Surface* surface = Surface();
  if (surface == nullptr || x < 0 || y < 0 || x >= surface->w || y >= surface->h) return false;
  const int bytes = surface->format->BytesPerPixel;
  const uint8_t* at = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * bytes;
  Uint32 value = 0;
  std::memcpy(&value, at, static_cast<size_t>(bytes));  // little-endian host
  SDL_GetRGB(value, surface->format, &rgb[0], &rgb[1], &rgb[2]);
  return true;
}

std::string LauncherWindowTitle() { return gWindow != nullptr ? SDL_GetWindowTitle(gWindow) : ""; }

bool LauncherWindowSize(int* width, int* height) {
  SDL_Surface* surface = Surface();
  if (surface == nullptr) return false;
  *width = surface->w;
  *height = surface->h;
  return true;
}
