#include "core/CfgReader.h"

#include <cstring>
#include <string>

#include "core/Files.h"

namespace {

// First occurrence of pattern in text[from, size), or -1.
int32_t FindText(const char* text, int32_t size, int32_t from, const std::string& pattern) {
  const int32_t length = static_cast<int32_t>(pattern.size());
  for (int32_t at = from; at + length <= size; ++at) {
    if (std::memcmp(text + at, pattern.data(), size_t(length)) == 0) return at;
  }
  return -1;
}

// Offset of the '[' that ends a section whose header ends at headerEnd: the
// first one preceded by a space, a control character or a byte of 128 or
// more; size when there is none.
int32_t SectionEnd(const char* text, int32_t size, int32_t headerEnd) {
  for (int32_t at = headerEnd; at < size; ++at) {
    if (text[at] == '[' && static_cast<signed char>(text[at - 1]) <= ' ') return at;
  }
  return size;
}

// First line in text[from, end) that starts with pattern; -1 when none.
int32_t FindKeyLine(const char* text, int32_t end, int32_t from, const std::string& pattern) {
  for (int32_t at = FindText(text, end, from, pattern); at >= 0;
       at = FindText(text, end, at + 1, pattern)) {
    if (text[at - 1] == '\n') return at;
  }
  return -1;
}

// Copies of an input buffer that a caller may have filled to the brim.
std::string Bounded(const char* field) { return std::string(field, strnlen(field, CFG_NAME_SIZE)); }

}  // namespace

bool CfgReader::FindInSection(const char* text, int32_t size) {
  const std::string header = "[" + Bounded(section) + "]";
  const int32_t start = FindText(text, size, 0, header);
  if (start < 0) return false;
  const int32_t headerEnd = start + static_cast<int32_t>(header.size());
  const int32_t end = SectionEnd(text, size, headerEnd);
  if (end <= headerEnd) return false;
  const std::string pattern = Bounded(key) + "=";
  const int32_t keyAt = FindKeyLine(text, end, headerEnd, pattern);
  if (keyAt < 0) return false;

  const char* first = text + keyAt + pattern.size();
  const char* lineEnd = first;
  while (lineEnd < text + size && *lineEnd != '\n') ++lineEnd;
  // The carriage return of a CR LF line end; an LF line keeps its last character.
  if (lineEnd > first && lineEnd[-1] == '\r') --lineEnd;
  size_t length = size_t(lineEnd - first);
  if (length > CFG_VALUE_SIZE - 1) length = CFG_VALUE_SIZE - 1;
  std::memcpy(value, first, length);
  value[length] = '\0';
  return true;
}

int CfgReader::GetValue() {
  if (section[0] == '\0' || key[0] == '\0') return 0;
  DataFile* file = OpenFile(Bounded(fileName).c_str(), FILE_READ);
  if (file == nullptr) return 0;
  int32_t size = 0;
  char* text = ReadWholeFile(file, &size);
  CloseFile(file);
  int result = 0;
  if (text != nullptr && size > 0 && FindInSection(text, size)) result = size;
  if (result == 0) {
    const std::string fallback = Bounded(defaultValue);
    std::memcpy(value, fallback.c_str(), fallback.size() + 1);
  }
  valueLength = static_cast<int32_t>(std::strlen(value));
  delete[] text;
  return result;
}
