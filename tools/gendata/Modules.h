// The generator's modules: one per kind of data, each writing its files into
// the tree and reporting failures itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gendata/Writer.h"

// The pack archive's file name, written into the output folder.
constexpr const char kPackName[] = "Grolvane.cod";

// "Res/Start2_16.raw": the loading picture; the launcher's "image.tga" and
// "ts.bmp", the menu's loading art "Menu/loading/loading00.tga" and start
// picture "Menu/start.tga" from the same scene.
bool WritePictures(DataTree& tree);
// A 24-bit uncompressed TGA (rows from the top) of red, green, blue bytes,
// rows from the top.
std::vector<uint8_t> Tga24(const std::vector<uint8_t>& rgb, int width, int height);

// The menu's own pictures: the legal picture "Menu/legal.tga", the menu
// background and exit picture "Menu/about_001.tga", the sprite sheets of
// texture slots 5 and 8 ("Menu/menu0.32a", "Menu/menu1.32a") and the menu
// sprites of "Cfg/MenuTxts.cfg".
bool WriteMenuPictures(DataTree& tree);

// The menu screens' backgrounds "Menu/<family>.tga" (main, options, event,
// vehicle, network, tables, info) and the credit pictures after the title
// picture, "Menu/about_002.tga" and "Menu/about_003.tga".
bool WriteMenuBackgrounds(DataTree& tree);

// The menus' preview models: each car folder's "menuobj", the figures'
// "car/<man|girl>/<Driver|CoDriver>/<look>/menuobj" and the terrain's
// "MenuObj" of each single-player terrain with its map picture
// "textures/<LongName>.32a".
bool WriteMenuModels(DataTree& tree);

// The menus' catalogue files: "Cfg/Options.cfg", "Cfg/Keys.cfg",
// "Cfg/Vehicle.cfg", "Cfg/Championships.cfg" and "Cfg/Menu.cfg".
bool WriteMenuCatalogue(DataTree& tree);
// The screen sections of "Cfg/Menu.cfg" (CRLF lines): the default-button
// sets and Menu0..Menu39, the championship list of screen 22 made from the
// text of "Cfg/Championships.cfg".
std::string MenuScreenSections(const std::string& championships);
// The driver-figure lists of the Driver section of "Cfg/Driver.cfg" (LF lines).
std::string DriverFigureKeys();
// The text with every bare LF turned into CR LF.
std::string Crlf(const std::string& text);

// The second vehicle "car/Ridge_Runner/" and the network terrain
// "terrain/multi/moorcross/", made from the sample car and terrain: written
// after them.
bool WriteCatalogueBreadth(DataTree& tree);
// The computer drivers' parameters and navigation files of the network
// terrain: "terrain/multi/moorcross/AI/Ai_config.cfg", the rally's path
// "moorrally.pth", the whole loop's "moorloop.pth" and the beacon run's
// points with their next-hop table "beaconrun.nav".
bool WriteAiData(DataTree& tree);

// The launcher's "texts.ini" and "readme-eng.txt".
bool WriteLauncherTexts(DataTree& tree);

// The textures loaded by name: particle sprites, environment map, tyre track.
bool WriteTextures(DataTree& tree);

// How the Glide build's copy of a picture keeps its alpha: as it is for the
// groups blended by source alpha (particles, tyre tracks), turned over
// (255 - a) for those blended by one minus source alpha (the sun and moon).
enum class GlideAlpha { KEPT, INVERTED };
struct TexPixels;
// Writes the picture twice in the folder: "gl_<name>" for the OpenGL build
// and "<name>" for the Glide build, alpha as asked.
bool WriteTexForBothBuilds(DataTree& tree, const std::string& folder, const std::string& name,
                           const TexPixels& image, int32_t format, GlideAlpha alpha);

// Mesh folders of a rock, a tree and a fence post under "objects/", with
// their textures.
bool WriteMeshes(DataTree& tree);

// The single-player terrains "terrain/single/<name>/" (terrain_gen::Sites)
// with their events, the weather settings, cloud layers and the sky dome
// with sun and moon.
bool WriteTerrain(DataTree& tree);

// The objects of each single-player terrain ("draw.tre", "phycoll.tre"), the
// courses of its events ("draw2.tre", "phycoll2.tre" and each further
// course's files) and the object textures in its "textures/".
bool WriteObjects(DataTree& tree);
// One object set as a draw file and a collision file in the folder (ending
// in '/'); an event's collision file carries the route.
namespace objects {
struct ObjectSet;
struct RoutePoint;
}  // namespace objects
bool WriteObjectSet(DataTree& tree, const std::string& folder, const objects::ObjectSet& set,
                    const char* drawName, const char* collisionName, bool event,
                    const std::vector<objects::RoutePoint>& route);
// The lines of the terrain's config.cfg naming the object textures
// ("TextNum", then "Text0" ..).
std::string ObjectConfigKeys();

// "terrain/single/<name>/demo1.min": each terrain's physics ground materials.
bool WriteGroundMap(DataTree& tree);

// Each terrain's spline along its track ("terrain/single/highmoor/quarry.spl").
bool WriteSpline(DataTree& tree);

// "Cfg/FFBEffects.cfg": the force-feedback effects of a steering wheel.
bool WriteFfbEffects(DataTree& tree);

// The sample car's engine curves and the tyre slip curves of both race modes.
bool WriteCurves(DataTree& tree);

// The sample car's setup files, its engine's setup files and both modes' tyre files.
bool WriteCarSetup(DataTree& tree);
// Setup text ("key = value" lines) written for the car at its design size,
// with the values that go with the wheels' size set for car_gen::kCarSize.
std::string SetupAtCarSize(const std::string& text);

// The sample car's physical model files and the body mesh they are built
// against, in both race-mode folders.
bool WriteCarModel(DataTree& tree);
// The driver figures' textures for every outfit colour; the outfit sections
// of "Cfg/Driver.cfg" that name their folders.
bool WriteFigureTextures(DataTree& tree);
std::string DriverOutfitSections();

// The ghost car: "car/gosthcar/gc.tex", the sample car's ghost mesh
// "car/Desert_Fox/single/ghost/" and, when absent, a sample best run
// "Saved/data/quarryGhost.dat" of the event "quarry".
bool WriteGhost(DataTree& tree);

// The sound lists of "Cfg/" (menu, loading, the car's and the race's sounds,
// judge and navigator speech, reverb presets) and the samples they name.
bool WriteSounds(DataTree& tree);
// The announcers' phrases in both voices; the two speech lists' text.
bool WriteSpeech(DataTree& tree, std::string* judgeList, std::string* navigatorList);

// "Cfg/tutorial.cfg": the tutorial race's opening texts and one tip per gate.
bool WriteTutorial(DataTree& tree);

// "Menu/MenuTrans.32", "Menu/MenuTrans1.32" and "Cfg/Chars.cfg": the menu's
// four glyph sets, rasterised from the DejaVu fonts; false (reported, naming
// the font) when a font is missing.
bool WriteFonts(DataTree& tree);

// The HUD: its pictures under "car/hud/" and "Menu/", "Cfg/Hud.cfg",
// "Cfg/Words.cfg", the rival names of "Cfg/Driver.cfg", and the sample
// terrain's map overview with its long name.
bool WriteHud(DataTree& tree);

// "Music/menu.mp3" (32 s, loops) and "Music/credit.mp3": the menu music.
bool WriteMusic(DataTree& tree);

// kPackName holding every file the tree has written, in sorted name order.
bool WritePack(const DataTree& tree);
