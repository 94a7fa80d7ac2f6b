#include "platform/SerialDevices.h"

#include <grp.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <tuple>

#include "platform/Numbers.h"
#include "platform/TextTrim.h"
#include "platform/WholeFile.h"

namespace fs = std::filesystem;

namespace {

// The kinds of serial device a tester may hang on, in the order they are listed.
enum class Kind { BuiltIn, Acm, Usb };
struct KindPrefix {
    Kind kind;
    std::string_view prefix;
};
constexpr std::array<KindPrefix, 3> kPrefixes{{{Kind::BuiltIn, "ttyS"}, {Kind::Acm, "ttyACM"}, {Kind::Usb, "ttyUSB"}}};

// A sysfs attribute is one short line.
constexpr std::size_t kAttributeBytes = 4096;

std::optional<std::string> Attribute(const fs::path& file)
{
    Result<std::string> text = ReadWholeFile(file.string(), kAttributeBytes);
    if (!text.ok()) return std::nullopt;
    return std::string(Trim(*text));
}

struct Entry {
    Kind kind;
    long long number;
    std::string name;
};

// "ttyUSB3" as (Usb, 3); nullopt for names of other kinds ("tty3", "ttyUSBx").
std::optional<Entry> EntryOf(const std::string& name)
{
    for (const KindPrefix& p : kPrefixes) {
        if (name.size() <= p.prefix.size() || name.compare(0, p.prefix.size(), p.prefix) != 0) continue;
        std::string_view digits = std::string_view(name).substr(p.prefix.size());
        if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
        if (std::optional<long long> n = ParseInt(digits)) return Entry{p.kind, *n, name};
    }
    return std::nullopt;
}

// The kernel keeps a ttyS entry for every possible port; only those with a UART found have a
// type other than 0 (unknown). An entry without the attribute is taken as real when it has a
// device behind it.
bool IsRealBuiltInPort(const fs::path& entry)
{
    if (std::optional<std::string> type = Attribute(entry / "type")) return ParseIntLoose(*type) != 0;
    std::error_code ec;
    return fs::exists(entry / "device", ec);
}

// The USB device above the tty's interface: the first folder up the device's path that holds
// the vendor number.
void DescribeAdapter(const fs::path& entry, SerialDeviceInfo& info)
{
    std::error_code ec;
    fs::path at = fs::canonical(entry / "device", ec);
    if (ec) return;
    for (; at.has_relative_path(); at = at.parent_path()) {
        std::optional<std::string> vendor = Attribute(at / "idVendor");
        if (!vendor) continue;
        info.maker = Attribute(at / "manufacturer").value_or("");
        info.product = Attribute(at / "product").value_or("");
        if (info.maker.empty() && info.product.empty())
            info.product = "USB " + *vendor + ":" + Attribute(at / "idProduct").value_or("");
        return;
    }
}

}  // namespace

std::vector<SerialDeviceInfo> ListSerialDevices(const std::string& classFolder, const std::string& devFolder)
{
    std::vector<Entry> entries;
    std::error_code ec;
    for (fs::directory_iterator it(classFolder, ec), end; !ec && it != end; it.increment(ec))
        if (std::optional<Entry> e = EntryOf(it->path().filename().string())) entries.push_back(*e);
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return std::tie(a.kind, a.number) < std::tie(b.kind, b.number); });

    std::vector<SerialDeviceInfo> devices;
    for (const Entry& e : entries) {
        const fs::path entry = fs::path(classFolder) / e.name;
        SerialDeviceInfo info;
        info.path = (fs::path(devFolder) / e.name).string();
        info.placeholder = e.kind == Kind::BuiltIn && !IsRealBuiltInPort(entry);
        if (e.kind != Kind::BuiltIn) DescribeAdapter(entry, info);
        devices.push_back(std::move(info));
    }
    return devices;
}

std::string SerialDeviceGroup(const std::string& path)
{
    struct stat st = {};
    if (::stat(path.c_str(), &st) != 0) return {};
    if ((st.st_mode & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP)) return {};
    struct group entry = {};
    struct group* found = nullptr;
    std::array<char, 4096> buffer{};
    if (::getgrgid_r(st.st_gid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return {};
    return found->gr_name;
}
