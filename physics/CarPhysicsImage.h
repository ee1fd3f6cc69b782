// The layout of a car's state in the replay image: which field lies at which
// byte offset, in which width. Shared by the image writer and reader
// (CarPhysicsImage.cpp) and by the layout test.
#pragma once

#include <cstddef>
#include <cstdint>

enum ImageFieldKind : uint8_t {
  IMAGE_F32,
  IMAGE_I32,
  IMAGE_I16,
  IMAGE_U16,
  IMAGE_U8,
  IMAGE_POINTER,  // a 32-bit slot written as 0 and never read back
};

struct ImageField {
  int32_t image;      // byte offset in the image record
  ImageFieldKind kind;
  int32_t count;      // consecutive elements
  size_t member;      // byte offset in the in-memory record (not used for pointers)
};

struct ImageLayout {
  const ImageField* fields;
  size_t fieldCount;
  int32_t bytes;      // size of the record in the image
};

// Width of one element in the image.
int32_t ImageFieldBytes(ImageFieldKind kind);

// The layouts: CarPhysicsRecord (1480 bytes), WheelRecord (500),
// PointInfo (36), BodyTriangle (40), PointContact (24).
const ImageLayout& CarRecordLayout();
const ImageLayout& WheelLayout();
const ImageLayout& PointInfoLayout();
const ImageLayout& TriangleLayout();
const ImageLayout& PointContactLayout();

class DataFile;

// Layouts of plain elements: Vec3 (12 bytes), byte, int16 and int32, and the
// 8-byte CarPhysicsSnapshot holder.
const ImageLayout& Vec3Layout();
const ImageLayout& ByteLayout();
const ImageLayout& Int16Layout();
const ImageLayout& Int32Layout();
const ImageLayout& SnapshotHolderLayout();

// Writes the object's fields into `out` (layout.bytes, zero where no field
// lies) / reads them back, leaving pointer fields of the object untouched.
void EncodeImage(const ImageLayout& layout, const void* object, uint8_t* out);
void DecodeImage(const ImageLayout& layout, const uint8_t* in, void* object);

// Writes / reads `count` consecutive objects `stride` bytes apart, one
// layout.bytes image each. A null array writes zero records. 0 when the file
// took or gave fewer bytes.
int WriteRecords(DataFile* file, const ImageLayout& layout, const void* array, size_t stride, int32_t count);
int ReadRecords(DataFile* file, const ImageLayout& layout, void* array, size_t stride, int32_t count);
// Reads and drops `bytes` bytes; 0 when the file ends first.
int SkipBytes(DataFile* file, int32_t bytes);
