#include "core/GameConfig.h"

#include <cstring>

namespace {

enum FieldKind : uint8_t {
  KIND_TEXT,   // char[width], NUL-terminated within the width
  KIND_BYTES,  // uint8 values
  KIND_U16,    // uint16 values, little-endian
  KIND_I32,    // one int32, little-endian
  KIND_F32,    // one IEEE float32, little-endian
  KIND_PAD,    // written as zeros, ignored when read
};

// A field of the stored record. The struct's own layout matches the stored
// one (checked in GameConfig.h), so `offset` addresses both.
struct Field {
  uint16_t offset;
  uint16_t width;  // bytes
  FieldKind kind;
};

#define FIELD_OF(Record, name, kind) \
  Field { uint16_t(offsetof(Record, name)), uint16_t(sizeof(Record::name)), kind }
#define FIELD(name, kind) FIELD_OF(GameConfig, name, kind)
#define PLAYER_FIELD(name, kind) FIELD_OF(GameConfigPlayer, name, kind)

// Every byte of the record up to the player entries, in offset order.
constexpr Field kConfigFields[] = {
    FIELD(carName, KIND_TEXT),
    FIELD(playerName, KIND_TEXT),
    FIELD(engineName, KIND_TEXT),
    FIELD(manualGearbox, KIND_BYTES),
    FIELD(colourName, KIND_TEXT),
    FIELD(stiffSuspension, KIND_BYTES),
    FIELD(frontDifferential, KIND_BYTES),
    FIELD(rearDifferential, KIND_BYTES),
    FIELD(tyreType, KIND_BYTES),
    FIELD(suspension, KIND_BYTES),
    FIELD(trackConfigPath, KIND_TEXT),
    FIELD(textureMapPath, KIND_TEXT),
    FIELD(weather, KIND_BYTES),
    FIELD(timeOfDay, KIND_BYTES),
    FIELD(wheelForceLimit, KIND_BYTES),
    FIELD(automaticClutch, KIND_BYTES),
    FIELD(reality, KIND_BYTES),
    FIELD(ghostCar, KIND_BYTES),
    FIELD(spareSwitch, KIND_BYTES),
    FIELD(measure, KIND_BYTES),
    FIELD(noDenting, KIND_BYTES),
    FIELD(crash, KIND_BYTES),
    FIELD(pad529, KIND_PAD),
    FIELD(screenHeight, KIND_I32),
    FIELD(farPlane, KIND_F32),
    FIELD(DynamicTextures, KIND_BYTES),
    FIELD(carDetail, KIND_BYTES),
    FIELD(detailB, KIND_BYTES),
    FIELD(detailC, KIND_BYTES),
    FIELD(TxtSize, KIND_BYTES),
    FIELD(textureQuality, KIND_BYTES),
    FIELD(shadow, KIND_BYTES),
    FIELD(colourDepth, KIND_BYTES),
    FIELD(driverCloth, KIND_TEXT),
    FIELD(coDriverCloth, KIND_TEXT),
    FIELD(driverFemale, KIND_BYTES),
    FIELD(coDriverFemale, KIND_BYTES),
    FIELD(unused73e, KIND_PAD),
    FIELD(soundMode, KIND_BYTES),
    FIELD(pad745, KIND_PAD),
    FIELD(keyBindings, KIND_U16),
    FIELD(gameModeType, KIND_BYTES),
    FIELD(multiCar, KIND_BYTES),
    FIELD(isHost, KIND_BYTES),
    FIELD(localSlot, KIND_BYTES),
};

// Every byte of one 101-byte player entry.
constexpr Field kPlayerFields[] = {
    PLAYER_FIELD(name, KIND_TEXT),       PLAYER_FIELD(isComputer, KIND_BYTES),
    PLAYER_FIELD(carName, KIND_TEXT),    PLAYER_FIELD(colourName, KIND_TEXT),
    PLAYER_FIELD(engineName, KIND_TEXT),
};

// The tail after the four player entries.
constexpr Field kTailFields[] = {FIELD(pad906, KIND_PAD)};

#undef FIELD_OF
#undef FIELD
#undef PLAYER_FIELD

// True when the fields follow each other without gap or overlap from `start`
// and end at `end`.
template <size_t N>
constexpr bool Contiguous(const Field (&fields)[N], size_t start, size_t end) {
  for (const Field& field : fields) {
    if (field.offset != start) return false;
    start += field.width;
  }
  return start == end;
}
static_assert(Contiguous(kConfigFields, 0, offsetof(GameConfig, players)),
              "the table covers every byte before the players");
static_assert(Contiguous(kPlayerFields, 0, sizeof(GameConfigPlayer)),
              "the table covers every byte of a player entry");
static_assert(Contiguous(kTailFields, sizeof(GameConfig) - sizeof(GameConfig::pad906),
                         GAMECONFIG_BYTES),
              "the table ends the record");

uint32_t GetLE(const uint8_t* in, int bytes) {
  uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | in[i];
  return value;
}

void PutLE(uint8_t* out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[i] = uint8_t(value >> (8 * i));
}

// One field from the record in memory (`from`) to its stored bytes (`to`).
void WriteField(const Field& field, const uint8_t* from, uint8_t* to) {
  switch (field.kind) {
    case KIND_TEXT:
    case KIND_BYTES:
      std::memcpy(to, from, field.width);
      break;
    case KIND_U16:
      for (int i = 0; i < field.width; i += 2) {
        uint16_t value;
        std::memcpy(&value, from + i, 2);
        PutLE(to + i, value, 2);
      }
      break;
    case KIND_I32:
    case KIND_F32: {
      uint32_t bits;  // a float's bit pattern travels unchanged
      std::memcpy(&bits, from, 4);
      PutLE(to, bits, 4);
      break;
    }
    case KIND_PAD:
      std::memset(to, 0, field.width);
      break;
  }
}

// One field from its stored bytes (`from`) into the record in memory (`to`).
void ReadField(const Field& field, const uint8_t* from, uint8_t* to) {
  switch (field.kind) {
    case KIND_TEXT:
      std::memcpy(to, from, field.width);
      to[field.width - 1] = '\0';
      break;
    case KIND_BYTES:
      std::memcpy(to, from, field.width);
      break;
    case KIND_U16:
      for (int i = 0; i < field.width; i += 2) {
        const uint16_t value = uint16_t(GetLE(from + i, 2));
        std::memcpy(to + i, &value, 2);
      }
      break;
    case KIND_I32:
    case KIND_F32: {
      const uint32_t bits = GetLE(from, 4);
      std::memcpy(to, &bits, 4);
      break;
    }
    case KIND_PAD:
      std::memset(to, 0, field.width);
      break;
  }
}

// Calls visit(field, its offset in the record) for every field, in offset
// order.
template <typename Visit>
void ForEachField(Visit visit) {
  for (const Field& field : kConfigFields) visit(field, field.offset);
  for (size_t i = 0; i < GAMECONFIG_PLAYERS; ++i) {
    const size_t base = offsetof(GameConfig, players) + i * sizeof(GameConfigPlayer);
    for (const Field& field : kPlayerFields) visit(field, base + field.offset);
  }
  for (const Field& field : kTailFields) visit(field, field.offset);
}

}  // namespace

void WriteGameConfig(const GameConfig& config, uint8_t out[GAMECONFIG_BYTES]) {
  const uint8_t* record = reinterpret_cast<const uint8_t*>(&config);
  ForEachField([&](const Field& field, size_t at) { WriteField(field, record + at, out + at); });
}

void ReadGameConfig(const uint8_t in[GAMECONFIG_BYTES], GameConfig* config) {
  uint8_t* record = reinterpret_cast<uint8_t*>(config);
  ForEachField([&](const Field& field, size_t at) { ReadField(field, in + at, record + at); });
}

bool GameConfigTextsTerminated(const uint8_t in[GAMECONFIG_BYTES]) {
  bool terminated = true;
  ForEachField([&](const Field& field, size_t at) {
    if (field.kind == KIND_TEXT && std::memchr(in + at, 0, field.width) == nullptr) terminated = false;
  });
  return terminated;
}

void CopyName(char* dst, size_t width, const char* src) {
  if (width == 0) return;
  size_t length = 0;
  while (src != nullptr && length + 1 < width && src[length] != '\0') {
    dst[length] = src[length];
    ++length;
  }
  // Zeros to the end of the field so that stored records do not depend on
  // what the field held before.
  std::memset(dst + length, 0, width - length);
}
