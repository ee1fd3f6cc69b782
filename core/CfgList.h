// The name = value configuration list.
#pragma once

#include <cstdint>

class CfgList {
 public:
  struct Node {
    Node* next;
    char* name;   // owned, NUL-terminated
    char* value;  // owned, or nullptr
  };

  CfgList() = default;
  ~CfgList() { Free(); }
  CfgList(const CfgList&) = delete;
  CfgList& operator=(const CfgList&) = delete;

  // Parses the file into the list; 0 when OpenFile gave no file, else 1.
  int Load(const char* path);
  // Parses text already in memory (NUL-terminated).
  void Parse(const char* text);
  void Set(const char* name, const char* value);
  // The value when present and not empty, else the default.
  const char* GetString(const char* name, const char* def) const;
  // Low 16 bits of the decimal integer value, else the default.
  int16_t GetInt(const char* name, int16_t def) const;
  float GetFloat(const char* name, float def) const;
  // F/N -> 0, T/Y -> 1 by first letter; anything else the default.
  int GetBool(const char* name, int def) const;
  void Free();

  Node* Find(const char* name) const;
  Node* FindOrAdd(const char* name);

  Node* head = nullptr;
};

// Case-insensitive equality after upper-casing; true only when both end together.
bool StrEqualNoCase(const char* a, const char* b);

// The display and view options (an in-memory list, never loaded from a file).
extern CfgList gOptions;
