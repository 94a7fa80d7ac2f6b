// Reading a QUORVEX tester's memory images: turning their numbers into the PC's order, the
// walk over the test image's record chain, unpacking a test record with its sections, the
// cable record of a test, and the tester's calendar. Functions of the images they are given;
// nothing is read outside an image.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tester/quorvex/QuorvexImageFormat.h"

namespace quorvex {

// The three images of one receive.
struct Images {
    std::vector<std::uint8_t> test;   // the test image, its size the received length
    std::vector<std::uint8_t> cable;  // the cable image
    int cableRecords = 0;             // the records the cable image's announced length holds
    std::array<std::uint8_t, qimage::kCustomImageBytes> custom{};  // custom cables 0 to 9
};

// A test record unpacked into the working record's fixed layout.
struct WorkRecord {
    std::array<std::uint8_t, qimage::kWorkRecordBytes> bytes{};
    int sets = 1;  // of the last two sections
};

// A test's cable record patched from its working record.
using TestCable = std::array<std::uint8_t, qimage::kCableRecordBytes>;

// A record of the test image is named by the offset of its body; nullopt is none. The walks
// read the image as RectifyImages leaves it, stop at the end mark and at the end of the
// received bytes, and end the chain at a body that would reach past it.
using ImagePos = std::optional<std::size_t>;

// Turns the test image, the first cableLength / 240 cable records and the ten custom records
// into the PC's byte order, once per receive; the number of active test records.
int RectifyImages(Images& images, int cableLength);
void RectifyCableRecords(Images& images, int cableLength);

ImagePos FirstImageRecord(std::span<const std::uint8_t> image);
// `body` must be a position the walk gave.
ImagePos NextImageRecord(std::span<const std::uint8_t> image, std::size_t body);
int RecordKind(std::span<const std::uint8_t> image, std::size_t body);  // 3 active, 2 deleted, 0 and 1 other kinds
bool IsDeletedRecord(std::span<const std::uint8_t> image, std::size_t body);
// The record's body; empty for a position the walk did not give.
std::span<const std::uint8_t> ImageBody(std::span<const std::uint8_t> image, std::size_t body);
// The job's name as the tester's bytes.
std::string ImageJobName(std::span<const std::uint8_t> image, std::size_t job);
// From the start of the chain when `position` is none.
ImagePos NextJobRecord(std::span<const std::uint8_t> image, ImagePos position);
ImagePos NextActiveJobRecord(std::span<const std::uint8_t> image, ImagePos position);
ImagePos NextTestOfJob(std::span<const std::uint8_t> image, std::size_t job, ImagePos position);
// The job's test records (deleted ones too unless `activeOnly`) and how many passed.
int CountJobTests(std::span<const std::uint8_t> image, std::size_t job, bool activeOnly, int& tests, int& passed);
bool HasTwoSets(std::span<const std::uint8_t> image, std::size_t test);

// Fills `work`; false (and a zeroed working record) when the fixed part or a section would
// reach past the record's body, which ends the chain.
bool UnpackTestRecord(std::span<const std::uint8_t> image, std::size_t test, WorkRecord& work);
// The section decoders: each turns its numbers in the working record around, once per unpack.
void DecodeSection(WorkRecord& work, std::uint16_t flag);
void DecodeSections(WorkRecord& work);  // those whose flag is set, in ascending flag order

std::optional<qimage::CableRecord> FindCableRecord(const Images& images, std::uint16_t code);
// The test's cable record patched from its working record; false when the cable code selects
// no record (the copy is then all zeros before the patches).
bool FillTestCable(const Images& images, const WorkRecord& work, TestCable& cable);

qimage::ImageTime SplitImageTime(std::uint32_t seconds);

}  // namespace quorvex
