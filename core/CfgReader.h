// Reader of files made of "[Section]" headers and "Key=value" lines. Each
// query reads the whole file again. Callers fill the four inputs, call
// GetValue and read the two outputs; one reader serves any number of queries.
#pragma once

#include <cstdint>

enum : int {
  CFG_NAME_SIZE = 256,   // section, key, file name and default buffers
  CFG_VALUE_SIZE = 512,  // value buffer; longer values are truncated
};

class CfgReader {
 public:
  CfgReader() = default;  // default value ""

  // Looks up key in section of fileName. Returns 0 when the section or the
  // key is empty (outputs untouched), when the file is missing (fatal "File
  // not found" path; outputs untouched), or when the file is empty or the key
  // is not in the section (value = default). Otherwise the file's size and
  // the value found.
  int GetValue();
  // The search inside text[0, size): the section header "[section]" (first
  // occurrence), its end (the first '[' preceded by a space, a control
  // character or a byte of 128 or more), and the first line of the section
  // starting with "key=". On success value holds the rest of that line,
  // without its line end (LF, or CR LF), truncated to CFG_VALUE_SIZE - 1.
  bool FindInSection(const char* text, int32_t size);

  char section[CFG_NAME_SIZE] = {};        // input: name without brackets
  char key[CFG_NAME_SIZE] = {};            // input
  char fileName[CFG_NAME_SIZE] = {};       // input: game path
  char defaultValue[CFG_NAME_SIZE] = {};   // input: the value when not found
  char value[CFG_VALUE_SIZE] = {};         // output: NUL-terminated
  int32_t valueLength = 0;                 // output: strlen(value)
};
