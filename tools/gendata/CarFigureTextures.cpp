// The figures' textures, "car/man/txt/<outfit>/<colour>/boy.tex" and
// "car/girl/txt/<outfit>/<colour>/girl.tex" for every colour of every outfit,
// and the outfit sections of "Cfg/Driver.cfg" that name them: the menu's
// choice of outfit and colour is the folder the race loads. Layout: the
// figure regions of CarGen.h.
//
// The menu's figure preview loads its textures as a car's: per colour folder
// of the man and of the woman "t9.tex" (the figure, large) and "t10.tex"
// (the helmet: shell in the outfit's colour, a pale stripe, the dark visor
// band), and
// "car/<man|girl>/txt/t4.tex" (the tinted goggle glass, translucent), then the
// stand's "car/textures/terrain.tex" (trodden sand with tyre prints) and
// "car/textures/bokrok_256_01.tex" (a bush, cut out).
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "gendata/CarGen.h"
#include "gendata/Modules.h"
#include "gendata/Noise.h"
#include "gendata/Paint.h"

namespace {

using car_gen::Inside;
using car_gen::LocalU;
using car_gen::LocalV;
using car_gen::Region;
using noise::SmoothStep;
using paint::Colour;
using paint::Mix;
using paint::Shade;

struct OutfitColour {
  const char* name;    // shown in the menu
  const char* folder;  // the folder under the outfit's number
  Colour cloth;
};

struct Outfit {
  const char* name;
  bool overall;  // a racing overall with a stripe; else a jacket with a zip
  std::vector<OutfitColour> colours;
};

const Outfit kOutfits[] = {
    {"Overall", true,
     {{"Blue", "blue", {36, 72, 190}}, {"Red", "red", {196, 36, 32}}, {"White", "white", {226, 226, 220}}}},
    {"Jacket", false, {{"Green", "green", {52, 120, 64}}, {"Yellow", "yellow", {228, 186, 36}}}},
};


// 1 inside an ellipse round (cx, cy) with radii (rx, ry), soft edged.
float Spot(float s, float t, float cx, float cy, float rx, float ry) {
  const float dx = (s - cx) / rx, dy = (t - cy) / ry;
  return 1 - SmoothStep(0.8f, 1.0f, std::sqrt(dx * dx + dy * dy));
}

struct Person {
  Colour skin;
  Colour hair;
  bool female;
};

const Person kMan = {{214, 164, 130}, {62, 42, 28}, false};
const Person kWoman = {{226, 180, 150}, {168, 110, 52}, true};

// The face: s from the figure's right to its left as seen from the front, t up.
Colour Face(const Person& p, float s, float t) {
  Colour c = Shade(p.skin, 0.95f + 0.08f * t);
  for (float eye : {0.32f, 0.68f}) {
    c = Mix(c, {245, 245, 240}, Spot(s, t, eye, 0.56f, 0.09f, 0.045f));
    c = Mix(c, {50, 70, 90}, Spot(s, t, eye, 0.56f, 0.04f, 0.04f));
    c = Mix(c, Shade(p.hair, 0.8f), Spot(s, t, eye, 0.67f, 0.1f, 0.022f));  // brows
  }
  c = Mix(c, Shade(p.skin, 0.8f), Spot(s, t, 0.5f, 0.42f, 0.04f, 0.09f));  // nose
  const Colour mouth = p.female ? Colour{186, 52, 64} : Shade(p.skin, 0.6f);
  c = Mix(c, mouth, Spot(s, t, 0.5f, 0.25f, 0.13f, p.female ? 0.035f : 0.02f));
  // The hairline across the top.
  return Mix(c, p.hair, SmoothStep(0.84f, 0.88f, t));
}

Colour Cloth(const Outfit& outfit, const OutfitColour& colour, float s, float t) {
  Colour c = Shade(colour.cloth, 0.88f + 0.1f * noise::Fractal(s, t, 16, 901));
  if (outfit.overall) {
    const Colour stripe = colour.cloth.r + colour.cloth.g > 400 ? Colour{30, 30, 34} : Colour{236, 236, 232};
    c = Mix(c, stripe, 1 - SmoothStep(0.03f, 0.05f, std::fabs(s - 0.5f)));
    return Mix(c, Shade(colour.cloth, 0.6f), SmoothStep(0.9f, 0.93f, t));  // the collar
  }
  c = Mix(c, {190, 190, 196}, 1 - SmoothStep(0.006f, 0.012f, std::fabs(s - 0.5f)));  // the zip
  return Shade(c, 1 - 0.25f * (1 - SmoothStep(0.0f, 0.08f, t)));  // the hem
}

Colour Figure(const Person& p, const Outfit& outfit, const OutfitColour& colour, float u, float v) {
  using namespace car_gen;
  if (Inside(kFigureFace, u, v)) return Face(p, LocalU(kFigureFace, u), LocalV(kFigureFace, v));
  if (Inside(kFigureSkin, u, v)) return Shade(p.skin, 0.93f);
  if (Inside(kFigureHair, u, v)) {
    const float strands = 0.5f + 0.5f * std::sin(u * 400 + 6 * noise::Fractal(u, v, 8, 903));
    return Shade(p.hair, 0.85f + 0.25f * strands);
  }
  if (Inside(kFigureGlove, u, v)) {
    const float seam = 1 - SmoothStep(0.01f, 0.025f, std::fabs(LocalU(kFigureGlove, u) - 0.5f));
    return Shade({44, 40, 38}, 0.9f + 0.3f * seam);
  }
  return Cloth(outfit, colour, LocalU(kFigureOutfit, u), LocalV(kFigureOutfit, v));
}

bool WriteFigure(DataTree& tree, const std::string& path, const Person& person, const Outfit& outfit,
                 const OutfitColour& colour) {
  const TexPixels image = paint::Painted(128, 128, [&](float u, float v) {
    return Figure(person, outfit, colour, u, v);
  });
  const std::vector<uint8_t> bytes = EncodeTex(image, TEXW_RGB_565);
  return !bytes.empty() && tree.WriteFile(path, bytes);
}

// The helmet: u round the shell, v up; the visor band across the front half.
Colour Helmet(const OutfitColour& colour, float u, float v) {
  Colour c = Shade(colour.cloth, 0.8f + 0.3f * v);
  const Colour stripe = colour.cloth.r + colour.cloth.g > 400 ? Colour{30, 30, 34} : Colour{236, 236, 232};
  c = Mix(c, stripe, 1 - SmoothStep(0.04f, 0.06f, std::fabs(u - 0.5f)));
  const float visor = (1 - SmoothStep(0.22f, 0.25f, std::fabs(u - 0.5f))) *
                      (1 - SmoothStep(0.1f, 0.13f, std::fabs(v - 0.45f)));
  return Mix(c, Mix({26, 24, 30}, {90, 96, 110}, SmoothStep(0.4f, 0.5f, v)), visor);
}

// Goggle glass: smoke tint, half seen through, a glint at the top.
Colour Goggles(float u, float v) {
  Colour c = {60, 70, 84, 150};
  return Mix(c, {240, 244, 250, 200}, Spot(u, v, 0.35f, 0.75f, 0.2f, 0.06f));
}

// Trodden sand with the prints of a tyre across it.
Colour StandGround(float u, float v) {
  Colour c = Shade({202, 168, 118}, 0.85f + 0.2f * noise::Fractal(u, v, 8, 931));
  const float across = std::fabs(u - 0.5f);
  if (across < 0.12f && std::fmod(v * 24, 1.0f) < 0.45f) c = Shade(c, 0.78f);
  return c;
}

// A bush: leaves of noise inside a rounded crown, cut out round it.
Colour Bush(float u, float v) {
  const float crown = Spot(u, v, 0.5f, 0.45f, 0.46f, 0.42f);
  const float leaves = noise::Fractal(u, v, 16, 937);
  const bool shown = crown * (0.2f + leaves) > 0.45f;
  Colour c = Mix({46, 70, 30}, {112, 132, 58}, leaves);
  if (v < 0.12f && std::fabs(u - 0.5f) < 0.03f) return {84, 60, 40, 255};  // the stem
  c.a = shown ? 255.0f : 0.0f;
  return c;
}

bool WritePainted(DataTree& tree, const std::string& path, int side, Colour (*colour)(float, float),
                  int32_t format) {
  const std::vector<uint8_t> bytes = EncodeTex(paint::Painted(side, side, colour), format);
  return !bytes.empty() && tree.WriteFile(path, bytes);
}

// One colour folder of the menu's figure preview: the figure and its helmet.
bool WriteMenuFigure(DataTree& tree, const std::string& folder, const Person& person,
                     const Outfit& outfit, const OutfitColour& colour) {
  const TexPixels figure = paint::Painted(256, 256, [&](float u, float v) {
    return Figure(person, outfit, colour, u, v);
  });
  const TexPixels helmet = paint::Painted(128, 128, [&](float u, float v) {
    return Helmet(colour, u, v);
  });
  const std::vector<uint8_t> t9 = EncodeTex(figure, TEXW_RGB_565);
  const std::vector<uint8_t> t10 = EncodeTex(helmet, TEXW_RGB_565);
  return !t9.empty() && !t10.empty() && tree.WriteFile(folder + "t9.tex", t9) &&
         tree.WriteFile(folder + "t10.tex", t10);
}

// The textures of the menu's figure preview.
bool WriteMenuFigureTextures(DataTree& tree) {
  for (const Person* person : {&kMan, &kWoman}) {
    const std::string sex = person->female ? "car/girl/txt/" : "car/man/txt/";
    int number = 0;
    for (const Outfit& outfit : kOutfits) {
      for (const OutfitColour& colour : outfit.colours) {
        if (!WriteMenuFigure(tree, sex + std::to_string(number) + "/" + colour.folder + "/", *person,
                             outfit, colour)) {
          return false;
        }
      }
      ++number;
    }
  }
  return tree.MakeFolder("car/textures") &&
         WritePainted(tree, "car/man/txt/t4.tex", 64, Goggles, TEXW_ARGB_4444) &&
         WritePainted(tree, "car/girl/txt/t4.tex", 64, Goggles, TEXW_ARGB_4444) &&
         WritePainted(tree, "car/textures/terrain.tex", 256, StandGround, TEXW_RGB_565) &&
         WritePainted(tree, "car/textures/bokrok_256_01.tex", 256, Bush, TEXW_ARGB_1555);
}


}  // namespace

std::string DriverOutfitSections() {
  std::string text = "; outfits: the colour folders are <outfit number>\\<DirName>\n";
  int number = 0;
  for (const Outfit& outfit : kOutfits) {
    std::string names, folders;
    for (const OutfitColour& colour : outfit.colours) {
      names += (names.empty() ? "" : ",") + std::string(colour.name);
      folders += (folders.empty() ? "" : ",") + std::string(colour.folder);
    }
    text += "[Cloth" + std::to_string(number++) + "]\nCloth=" + outfit.name + "\nColors=" + names +
            "\nDirName=" + folders + "\n";
  }
  return text;
}

bool WriteFigureTextures(DataTree& tree) {
  int number = 0;
  for (const Outfit& outfit : kOutfits) {
    for (const OutfitColour& colour : outfit.colours) {
      const std::string sub = std::to_string(number) + "/" + colour.folder;
      const std::string man = "car/man/txt/" + sub, girl = "car/girl/txt/" + sub;
      if (!tree.MakeFolder(man) || !tree.MakeFolder(girl) ||
          !WriteFigure(tree, man + "/boy.tex", kMan, outfit, colour) ||
          !WriteFigure(tree, girl + "/girl.tex", kWoman, outfit, colour)) {
        return false;
      }
    }
    ++number;
  }
  // A race set up without an outfit (an empty colour folder) finds the
  // figures straight in the "txt" folders: the first outfit's first colour.
  const Outfit& first = kOutfits[0];
  if (!WriteFigure(tree, "car/man/txt/boy.tex", kMan, first, first.colours[0]) ||
      !WriteFigure(tree, "car/girl/txt/girl.tex", kWoman, first, first.colours[0])) {
    return false;
  }
  return WriteMenuFigureTextures(tree);
}
