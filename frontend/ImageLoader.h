// Picture files into rasteriser textures: the raw 32-bit pictures (".32" and
// ".32a"), TGA pictures read into memory, full-screen TGA pictures cut into
// five tiles, the event's route drawn into a map picture, and folder listings.
// The front end derives from it (through SpriteLayer); the HUD keeps one on
// the heap; a stack object serves for a folder listing alone.
//
// Files are opened through OpenFile (core/Files.h): a missing picture is the
// file layer's fatal error. A picture that is there but cannot be used (too
// short, of a kind the reader does not take, of the wrong size) is fatal as
// well, naming the file (FatalError, core/Log.h); the operation then returns
// its failure value and no texture is created or changed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class DataFile;

// Texel format codes the callers pass through to the rasteriser.
enum : int {
  TEXEL_ALPHA_MASK = 8,      // 8-bit alpha with colour: glyph sheets and masks
  TEXEL_SCREEN = 10,         // full-screen pictures (menu backgrounds, splash)
  TEXEL_ONE_BIT_ALPHA = 11,  // colour with a one-bit alpha: ".32a" sprite sheets
};

enum : int {
  RAW32_LARGE_SIDE = 256,                                // large form: 256 x 256 pixels
  RAW32_LARGE_BYTES = RAW32_LARGE_SIDE * RAW32_LARGE_SIDE * 4,
  RAW32_SMALL_SIDE = 8,                                  // small form: an 8 x 8 texture ..
  RAW32_SMALL_BYTES = 1024,                              // .. from a file read as 1,024 bytes
  IMAGE_SLOT_COUNT = 20,                                 // entries of the texture-slot table
  SCREEN_TGA_WIDTH = 640,                                // the only size LoadScreenTga takes
  SCREEN_TGA_HEIGHT = 480,
  SCREEN_TILE_COUNT = 5,
  SCREEN_SLOT_REPLACE = 128,  // a first slot of 128 + t replaces textures t .. t + 4
  TGA_MAX_SIDE = 4096,        // ReadTga takes sides 1 .. 4096
  ROUTE_MAP_POINTS = 128,     // route points LoadRouteMap reads at most
  LIST_NAME_SIZE = 256,       // bytes of one ListFiles name slot, NUL included
};

// One ListFiles name slot.
using ListedName = char[LIST_NAME_SIZE];

// The 16-bit texels the Glide build uploads, from one red, green, blue,
// alpha pixel (4 bytes):
// ARGB 1-5-5-5: the top bit of alpha, then the top 5 bits of red, green, blue.
uint16_t PackArgb1555(const uint8_t* rgba);
// ARGB 8-3-3-2: the inverted alpha (255 - alpha) above the top 3, 3 and 2
// bits of red, green and blue; the Glide blend takes the alpha inverted back.
uint16_t PackArgb8332(const uint8_t* rgba);
// RGB 5-6-5: the top 5, 6 and 5 bits of red, green and blue.
uint16_t PackRgb565(const uint8_t* rgba);
// `count` pixels as texels of the loader's format code: TEXEL_ONE_BIT_ALPHA
// gives 1-5-5-5, TEXEL_ALPHA_MASK 8-3-3-2, any other code 5-6-5.
void PackTexels(int texelFormat, const uint8_t* rgba, uint16_t* texels, int count);

class ImageLoader {
 public:
  ImageLoader() = default;
  // Frees the pixel data (and a work buffer, if any).
  ~ImageLoader() {
    delete[] pixelData;
    delete[] workBuffer;
  }
  ImageLoader(const ImageLoader&) = delete;
  ImageLoader& operator=(const ImageLoader&) = delete;

  // Reads a raw picture (the large 256 x 256 form when large is not 0, else
  // the small form, whose first 64 pixels make an 8 x 8 texture) and creates
  // a texture of it. For TEXEL_ALPHA_MASK every alpha is inverted first
  // (255 - alpha). The Glide build uploads 16-bit texels (PackTexels).
  // Returns the new texture index, -1 when the file is missing or short
  // (fatal) or the rasteriser made no texture.
  int LoadTexture(const char* path, int large, int texelFormat);
  // Reads a raw picture into the existing texture `texture`, uploaded as read:
  // unlike LoadTexture, the OpenGL build never inverts alpha (the Glide
  // build's packing inverts a TEXEL_ALPHA_MASK's alpha for both). False when
  // the file is missing or short (fatal) or the index is negative (nothing
  // uploaded).
  bool LoadTextureInto(const char* path, int large, int texelFormat, int texture);
  // Reads the large raw picture, draws the route of the event whose
  // configuration is trackConfigPath on it (ROUTE_MAP_POINTS points at most,
  // from the event's collision file) and puts the result into `texture`.
  // False when the picture cannot be read (fatal) or the index is negative.
  bool LoadRouteMap(const char* picturePath, int texelFormat, int texture,
                    const char* trackConfigPath);
  // Cuts a 640 x 480 TGA into five 256 x 256 tiles (left, middle, the right
  // strip folded into one tile, bottom left, bottom middle). A first slot
  // below 128 creates the textures and stores their indices at slots first ..
  // first + 4 of textureSlots (only those inside the table; a failed creation
  // is never stored); 128 + t replaces the pixels of textures t .. t + 4.
  // Returns first slot + 5; a picture that cannot be read or is not 640 x 480
  // is fatal, naming the file, and touches no texture. The picture this
  // loader last put into existing textures is not read again when asked for
  // the same textures and format with no other picture or raw texture loaded
  // by it in between (a menu screen built again keeps its background).
  int LoadScreenTga(const char* path, int texelFormat, int firstSlot);
  // Reads a TGA of type 2 (true colour) or 10 (run-length encoded true
  // colour), 24 or 32 bits a pixel, sides 1 .. 4096, into pixelData, width,
  // height and bitsPerPixel, rows from the top. Pixels are red, green, blue
  // (and alpha): 4 bytes a pixel for 32 bits, and for 24 bits when expand is
  // not 0 (alpha 255); 3 bytes for 24 bits without expand. Runs that would
  // pass the last pixel are cut there. False for any other kind, a short
  // file or a missing one (fatal), with pixelData null and the sizes 0;
  // reading a picture that the caller cannot do without is then the caller's
  // fatal error (logged here).
  bool ReadTga(const char* path, int expand);
  // Lists the folder (found without regard to case, on disk only), sorted by
  // name without regard to case, into at most `capacity` name slots of out:
  // with files not 0 the files matching pattern ("*.sav"), not starting with
  // ".", of at least 4 characters and whose length - 3 is below maximum,
  // each stored without its last 4 characters (".sav"); with files 0 every
  // folder not starting with "." and shorter than maximum, whole. A name
  // that would not fit a slot is left out. Returns the count stored; 0 for a
  // missing folder.
  int ListFiles(ListedName* out, int capacity, const char* folder, const char* pattern, int files,
                int maximum);
  // Draws a red line two texels wide into the 256 x 256 work buffer from
  // (x1, y1) towards (x2, y2), the far end's row (steep lines) or column
  // excluded; texels off the picture are not written, and a line with an end
  // beyond +-65536 texels or not finite draws nothing. Without a work buffer
  // it does nothing.
  void DrawRouteLine(float x1, float y1, float x2, float y2);

  uint8_t* workBuffer = nullptr;  // pixels of the texture being built (new[]; each operation frees it)
  DataFile* openFile = nullptr;   // the file being read, between open and close
  uint8_t* pixelData = nullptr;   // the last TGA read (new[], owned)
  int32_t width = 0;              // of the last TGA read
  int32_t height = 0;
  int32_t bitsPerPixel = 0;       // 24 or 32
  // What the last LoadScreenTga into existing textures put there: the path
  // ("" when none, or when another picture or texture was loaded since), its
  // texel format and first slot.
  std::string replacedScreen;
  int replacedFormat = 0;
  int replacedSlot = 0;
  // The rasteriser texture index each texture slot stands for; the front end
  // numbers its menu textures by slot (0..4 the background tiles, then the
  // menu sheets) and the sprite layer looks them up here.
  uint16_t textureSlots[IMAGE_SLOT_COUNT] = {};

 protected:
  void FreeWorkBuffer();
  // Frees the last TGA read; its sizes become 0.
  void FreePixelData();
  // The side x side picture of the work buffer as the back end takes it:
  // the OpenGL build its 32-bit pixels, with the alpha of TEXEL_ALPHA_MASK
  // inverted (in the work buffer) when invertMask is set; the Glide build
  // 16-bit texels of the format (PackTexels), kept in `texels`.
  const void* BackEndPixels(int texelFormat, int side, bool invertMask,
                            std::vector<uint16_t>* texels);

 private:
  // Reads a raw picture into a new work buffer of the large size (the small
  // form fills its first 1,024 bytes); false (fatal, work buffer freed) when
  // the file is missing or shorter than its form.
  bool ReadRaw32(const char* path, int large);
  bool DecodeTga(int expand);  // the open file after its header has been read
};
