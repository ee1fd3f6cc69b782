#include "core/CfgList.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include "core/Files.h"

namespace {

// Upper case as the C locale has it, whatever locale the process runs in.
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

char* CopyText(const char* begin, size_t length) {
  char* copy = new char[length + 1];
  std::memcpy(copy, begin, length);
  copy[length] = '\0';
  return copy;
}

void SetValue(CfgList::Node* node, const char* begin, size_t length) {
  delete[] node->value;
  node->value = CopyText(begin, length);
}

const char* SkipToLineFeed(const char* p) {
  while (*p != '\0' && *p != '\n') ++p;
  return p;
}

const char* FindFirstOf(const char* p, const char* stops) {
  while (*p != '\0' && std::strchr(stops, *p) == nullptr) ++p;
  return p;
}

// One "name = value" entry starting at a character that is neither blank nor
// ';'; returns where the scan goes on.
const char* ParseEntry(CfgList* list, const char* start) {
  const char* equals = FindFirstOf(start, "=\n");
  if (*equals != '=') return equals;  // no '=': the line is ignored
  const char* nameBegin = start;
  const char* nameEnd = equals;
  while (nameBegin < nameEnd && *nameBegin == ' ') ++nameBegin;
  while (nameEnd > nameBegin && nameEnd[-1] == ' ') --nameEnd;
  if (nameBegin == nameEnd) return equals + 1;
  const char* valueBegin = equals + 1;
  while (*valueBegin == ' ') ++valueBegin;
  const char* valueStop = FindFirstOf(valueBegin, "\n;");
  const char* valueEnd = valueStop;
  while (valueEnd > valueBegin && (valueEnd[-1] == ' ' || valueEnd[-1] == '\r')) --valueEnd;
  SetValue(list->FindOrAdd(std::string(nameBegin, nameEnd).c_str()), valueBegin,
           size_t(valueEnd - valueBegin));
  // A ';' inside the value starts a comment to the end of the line.
  return *valueStop == ';' ? SkipToLineFeed(valueStop) : valueStop;
}

// The standard atof read without regard to the process locale: leading
// blanks and an optional '+' skipped, the longest decimal number taken, 0
// when there is none.
double ParseDouble(const char* text) {
  while (*text != '\0' && std::strchr(" \t\n\v\f\r", *text) != nullptr) ++text;
  if (*text == '+' && text[1] != '-') ++text;
  const char* end = text + std::strlen(text);
  double value = 0.0;
  if (std::from_chars(text, end, value).ec == std::errc::result_out_of_range) {
    // Beyond double's range: the wider type gives the infinity or zero that
    // the standard reader would.
    long double wide = 0.0L;
    std::from_chars(text, end, wide);
    value = double(wide);
  }
  return value;
}

}  // namespace

bool StrEqualNoCase(const char* a, const char* b) {
  for (; UpperAscii(*a) == UpperAscii(*b); ++a, ++b) {
    if (*a == '\0') return true;
  }
  return false;
}

CfgList::Node* CfgList::Find(const char* name) const {
  for (Node* node = head; node != nullptr; node = node->next) {
    if (StrEqualNoCase(node->name, name)) return node;
  }
  return nullptr;
}

CfgList::Node* CfgList::FindOrAdd(const char* name) {
  if (Node* node = Find(name)) return node;
  head = new Node{head, CopyText(name, std::strlen(name)), nullptr};
  return head;
}

int CfgList::Load(const char* path) {
  DataFile* file = OpenFile(path, FILE_READ);
  if (file == nullptr) return 0;
  char* text = ReadWholeFile(file, nullptr);
  CloseFile(file);
  if (text == nullptr) return 0;
  Parse(text);
  delete[] text;
  return 1;
}

void CfgList::Parse(const char* text) {
  const char* p = text;
  while (*p != '\0') {
    if (std::strchr("\t\n\r ", *p) != nullptr) {
      ++p;
    } else if (*p == ';') {
      p = SkipToLineFeed(p);
    } else {
      p = ParseEntry(this, p);
    }
  }
}

void CfgList::Set(const char* name, const char* value) {
  if (name == nullptr || name[0] == '\0') return;
  Node* node = FindOrAdd(name);
  if (value != nullptr) {
    SetValue(node, value, std::strlen(value));
  } else {
    delete[] node->value;
    node->value = nullptr;
  }
}

const char* CfgList::GetString(const char* name, const char* def) const {
  const Node* node = Find(name);
  return node != nullptr && node->value != nullptr && node->value[0] != '\0' ? node->value : def;
}

int16_t CfgList::GetInt(const char* name, int16_t def) const {
  const char* value = GetString(name, nullptr);
  if (value == nullptr) return def;
  // Decimal digits read the same in every locale; "2000.000000" gives 2000.
  const long number = std::strtol(value, nullptr, 10);
  return int16_t(uint16_t(static_cast<unsigned long>(number)));
}

float CfgList::GetFloat(const char* name, float def) const {
  const char* value = GetString(name, nullptr);
  return value != nullptr ? float(ParseDouble(value)) : def;
}

int CfgList::GetBool(const char* name, int def) const {
  const char* value = GetString(name, nullptr);
  if (value == nullptr) return def;
  switch (UpperAscii(value[0])) {
    case 'F':
    case 'N':
      return 0;
    case 'T':
    case 'Y':
      return 1;
    default:
      return def;
  }
}

void CfgList::Free() {
  while (head != nullptr) {
    Node* next = head->next;
    delete[] head->name;
    delete[] head->value;
    delete head;
    head = next;
  }
}
