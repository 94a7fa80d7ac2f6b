// The tester families and the road each is uploaded by, in one table: the identity picks the
// road (by the model, and for a QUORVEX tester by its firmware too), the road its driver.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "tester/TesterIdentity.h"
#include "tester/UploadDriver.h"

enum class UploadRoad { None, QuorvexText, QuorvexImage, TorVikPro };

// Models 2 and 3 take the memory images from firmware "1.300" on, model 4 from "2.100"; other
// models never. The firmware number runs from the version text's first digit to its first
// blank, compared as text.
bool IsImageUploadFirmware(const std::string& version, int model);
// The road of an identified tester; None for no tester, a failed identification or a QX2314.
UploadRoad RoadFor(const TesterIdentity& identity);

// Makes the driver of a road for the identified tester.
using DriverMaker = std::function<std::unique_ptr<IUploadDriver>(const TesterIdentity&)>;

// The driver of each road; a road without a maker serves no tester.
struct DriverMakers {
    DriverMaker quorvexText;
    DriverMaker quorvexImage;
    DriverMaker torVikPro;
};

// The driver for an identified tester: its road's own; nullptr for a tester no road serves.
std::unique_ptr<IUploadDriver> DriverFor(const TesterIdentity& identity, const DriverMakers& makers);
