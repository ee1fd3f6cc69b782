// Hand-written HUD configuration files and blank pictures for the Hud's
// tests, in a temporary folder that is the current directory. The numbers
// follow simple rules the tests repeat (AtlasSprite, HudGlyphWidth), so a
// reader that takes a wrong field cannot agree with them by accident.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Log.h"
#include "hud/Hud.h"
#include "platform/Platform.h"
#include "support/TempFolder.h"

namespace hud_test {

// [HudTextures] sprite n: texel rectangle (u, v, w, h) and place (x, y).
struct AtlasLine {
  int u, v, w, h, x, y;
};
inline AtlasLine AtlasSprite(int n) { return {n % 16 * 16, n / 16 * 16, 10 + n % 5, 8 + n % 3, n, 2 * n}; }

// The HUD font: 132 glyphs (characters 32..163), glyph k of width
// HudGlyphWidth(k), 11 texels high, at (k % 16 * 8, 160 + k / 16 * 11).
constexpr int kHudGlyphs = 132;
inline int HudGlyphWidth(int k) { return 3 + k % 4; }
// The results font: 96 glyphs, all 7 wide.
constexpr int kResultGlyphs = 96;

inline std::string SpriteLines(int count, AtlasLine (*line)(int)) {
  std::string text;
  for (int n = 0; n < count; ++n) {
    const AtlasLine l = line(n);
    text += "Txt" + std::to_string(n) + "=" + std::to_string(l.u) + "," + std::to_string(l.v) +
            "," + std::to_string(l.w) + "," + std::to_string(l.h) + "," + std::to_string(l.x) +
            "," + std::to_string(l.y) + "\n";
  }
  return text;
}

inline AtlasLine HudGlyph(int k) { return {k % 16 * 8, 160 + k / 16 * 11, HudGlyphWidth(k), 11, 0, 0}; }
inline AtlasLine ResultGlyph(int k) { return {k % 16 * 8, 200 + k / 16 * 9, 7, 9, 0, 0}; }
// [ResultTextures], [QuickMenuTextures] and [ReplayTextures] sprite n.
inline AtlasLine ScreenSprite(int n) { return {n * 4, n * 2, 20 + n, 10, 100 + n, 200 + n}; }

struct Files {
  std::string hudTextures = "[HudTextures]\n" + SpriteLines(HUD_ATLAS_SPRITES, AtlasSprite);
  std::string hudChars = "[HudChars]\n" + SpriteLines(kHudGlyphs, HudGlyph);
  std::string colours =
      "[Colors]\nColor0=0,255,0\nColor1=60,255,0\nColor2=120,255,0\nColor3=180,220,0\n"
      "Color4=255,200,0\nColor5=255,140,0\nColor6=255,70,0\nColor7=255,0,0\n";
  std::string resultTextures = "[ResultTextures]\n" + SpriteLines(HUD_RESULT_SPRITES, ScreenSprite);
  std::string resultChars = "[ResultChars]\n" + SpriteLines(kResultGlyphs, ResultGlyph);
  std::string resultTexts = "[ResultTexts]\nTexts=Name,Time,Penalty,Total,Next,Replay,Leave,Points,Gates\n";
  std::string quickMenuTextures = "[QuickMenuTextures]\n" + SpriteLines(HUD_QUICK_MENU_SPRITES, ScreenSprite);
  std::string quickMenuTexts = "[QuickMenuTexts]\nTexts=Paused,Resume,Restart,Leave\n";
  std::string replayTextures = "[ReplayTextures]\n" + SpriteLines(HUD_REPLAY_SPRITES, ScreenSprite);
  std::string tail =
      "[Errors]\nError0=Cannot save the replay\nError1=Disk full\n"
      "[Heads]\nHead0=Results\nHead1=Championship\nHead2=Leave the race?\n"
      "[Buttons]\nButton=Yes,No,Save\n";
  std::string words =
      "[Texture0]\nTxt0=0,0,40,30\nTxt1=40,0,40,30\nTxt2=80,0,20,30\n"
      "[Texture1]\nTxt0=0,32,64,40\nTxt1=64,32,32,40\n"
      "[Texture2]\nTxt0=0,80,100,50\n"
      "[Texture3]\nTxt0=0,140,60,40\nTxt1=60,140,60,40\nTxt2=120,140,60,40\nTxt3=180,140,60,40\n"
      "[Texture4]\nTxt0=0,200,10,16\nTxt1=10,200,10,16\nTxt2=20,200,10,16\nTxt3=30,200,10,16\n"
      "Txt4=40,200,10,16\nTxt5=50,200,10,16\nTxt6=60,200,10,16\nTxt7=70,200,10,16\n"
      "Txt8=80,200,10,16\nTxt9=90,200,10,16\nTxt10=100,200,6,16\n";
  // e acute to glyph 128, A grave to 129, y diaeresis beyond the HUD font.
  std::string chars = "[Reference]\nChar0=\xE9,128\nChar1=\xC0,129\nChar2=\xFF,200\n";
  std::string driver = "[Driver]\nNames=Anna Kovacs,B\xE9la Szabo,Carl\n";

  std::string HudCfg() const {
    return hudTextures + hudChars + colours + resultTextures + resultChars + resultTexts +
           quickMenuTextures + quickMenuTexts + replayTextures + tail;
  }
};

// Writes the configuration and blank pictures (the atlas, the panel
// texture, the five word pictures) into the folder.
inline void WriteFiles(const TempFolder& folder, const Files& files) {
  const std::string blank(256 * 256 * 4, '\0');
  folder.Write("Cfg/Hud.cfg", files.HudCfg());
  folder.Write("Cfg/Words.cfg", files.words);
  folder.Write("Cfg/Chars.cfg", files.chars);
  folder.Write("Cfg/Driver.cfg", files.driver);
  folder.Write("car/hud/Hud256.32a", blank);
  folder.Write("car/hud/AlphaAlap.32", std::string(1024, '\0'));
  for (int word = 0; word < 5; ++word) {
    folder.Write("car/hud/Word" + std::to_string(word) + "256.32", blank);
  }
}

inline void ForgetFatal() {
  gFatalPending = false;
  PlatformResetMessages();
}

// A Hud built from the files in the current folder, its two textures given
// indices (no texture manager exists under the recording rasteriser).
inline std::unique_ptr<Hud> MakeHud() {
  auto hud = std::make_unique<Hud>();
  hud->sharedTexture = 3;
  hud->alphaTexture = 4;
  return hud;
}

}  // namespace hud_test
