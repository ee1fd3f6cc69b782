// The figures' textures, "car/man/txt/<outfit>/<colour>/boy.tex" and
// "car/girl/txt/<outfit>/<colour>/girl.tex" for every colour of every outfit,
// and the outfit sections of "Cfg/Driver.cfg" that name them: the menu's
// choice of outfit and colour is the folder the race loads. Layout: the
// figure regions of CarGen.h.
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
  return true;
}
