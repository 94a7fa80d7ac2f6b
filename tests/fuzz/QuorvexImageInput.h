// How one fuzz input carries a QUORVEX tester's three memory images: a model byte (0 QX2479,
// 1 QX2731, 2 another model), the test and cable image lengths as little-endian 16-bit
// numbers, the two images, and the rest as the custom image. Shared by the fuzz target and
// the program that writes its seeds.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

struct QuorvexImageInput {
    std::string model;
    std::string test;
    std::string cable;
    std::string custom;
};

inline constexpr const char* kFuzzModels[] = {"QX2479", "QX2731", "QX2314"};

inline std::string FrameImages(int model, const std::string& test, const std::string& cable, const std::string& custom)
{
    std::string out(1, static_cast<char>(model));
    for (std::size_t length : {test.size(), cable.size()}) {
        out += static_cast<char>(length & 0xFF);
        out += static_cast<char>(length >> 8 & 0xFF);
    }
    return out + test + cable + custom;
}

inline QuorvexImageInput UnframeImages(const std::uint8_t* data, std::size_t size)
{
    QuorvexImageInput in;
    if (size < 5) return in;
    in.model = kFuzzModels[data[0] % 3];
    std::size_t test = std::min<std::size_t>(data[1] | data[2] << 8, size - 5);
    std::size_t cable = std::min<std::size_t>(data[3] | data[4] << 8, size - 5 - test);
    const char* at = reinterpret_cast<const char*>(data + 5);
    in.test.assign(at, test);
    in.cable.assign(at + test, cable);
    in.custom.assign(at + test + cable, size - 5 - test - cable);
    return in;
}
