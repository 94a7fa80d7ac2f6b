// Builds the three memory images a QUORVEX tester sends for "SYM", "SYC" and "SYCC" (its
// tests, its cable types, its ten custom cable types) in the tester's byte order, from named
// fields. The layouts are tables of field names and widths of our own, written from the
// image formats, so that they check the program's decoder rather than repeat it.
//
// Field names. A test: first, wiremapA, job, seconds, farSerial, nearAdaptor, farAdaptor,
// cableCode, result, unused, flags, nvp (4), pairCodes (4), cableName, from, to, operator,
// nearBattery, farBattery, wiremapB, split (2); then per section, "section.field", with
// "section.endN.field" for the two-ended ones and "section.setN.field" for the repeated ones:
//   wiremap.{pins (9), gap, shieldPosition, shieldCode, result, spare}
//   resistance / length / impedance .{values (4), result, spare}
//   capacitance.{values (4, 32-bit), result, spare}
//   next.endN.{values (6), indexes (6), words (6), result, spare}
//   attenuation, returnLoss.endN, psNext.endN, psElfext.setN .{values, indexes, words (4 each), result, spare}
//   acr.endN, psAcr.endN .{values (4), indexes (4), result, spare}
//   delay.{delays (4), skews (4), word, result, spare}
//   h.{value, result, spare}
//   elfext.setN.{values (12), indexes (12), words (12), result (a word)}
// A cable record: code, type, nearAdaptor, farAdaptor, name (32 bytes), acr.{table (13),
// value, model, spare}, attenuation.{table, referenceLength, model, spare, value}, flags,
// capacitance, delay, skew, impedanceUpper, impedanceLower, lengthUpper, lengthLower,
// loopResistance, module, moduleSpare, pairCodes (4), pinout, pinoutSpare, nvp (4),
// returnLoss.{table, value, model, spare}, frequencies (5), elfext.{...}, next.{...}, info,
// allowance, allowanceSpare. A field left unset is zero, and so is a section the flags leave
// out; an unknown name, too many values or sets other than 1 and 2 throw std::invalid_argument.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

class CTesterSim;

struct SimFields {
    SimFields& Set(const std::string& name, std::int64_t value) { return Set(name, std::vector<std::int64_t>{value}); }
    SimFields& Set(const std::string& name, std::initializer_list<std::int64_t> values)
    {
        return Set(name, std::vector<std::int64_t>(values));
    }
    SimFields& Set(const std::string& name, std::vector<std::int64_t> values)
    {
        numbers[name] = std::move(values);
        return *this;
    }
    SimFields& SetText(const std::string& name, std::string text)
    {
        texts[name] = std::move(text);
        return *this;
    }

    std::map<std::string, std::vector<std::int64_t>> numbers;
    std::map<std::string, std::string> texts;  // cut at the field's width; zero-filled
};

struct SimImageTest {
    bool active = true;
    int sets = 1;           // how often the ELFEXT sections come, when their flags are set
    int lengthAdjust = 0;   // bytes added to the body length the tester would write
    SimFields fields;       // the sections written are those of "flags"
};

class CQuorvexImageBuilder {
public:
    CQuorvexImageBuilder& Job(int number, const std::string& name, bool active = true);
    CQuorvexImageBuilder& Test(const SimImageTest& test);
    // A record with the header's two low bits `kind` and the body as given (padded to 4).
    CQuorvexImageBuilder& Raw(int kind, const std::string& body);
    CQuorvexImageBuilder& Cable(const SimFields& cable);
    CQuorvexImageBuilder& Custom(int index, const SimFields& cable);  // index 0-9

    std::string TestImage() const;    // the records and the end mark
    std::string CableImage() const;   // the cable records in order
    std::string CustomImage() const;  // ten records, unset ones zero

    // Serves the images for "SYM", "SYC" and "SYCC" (and so their sizes for "SMS" and "SCZ").
    void Install(CTesterSim& sim) const;
    // Writes them as a scenario folder's images/SYM, images/SYC and images/SYCC.
    bool WriteScenarioImages(const std::string& scenarioFolder) const;

    // One test record's body and one cable record, as the tester lays them out.
    static std::string TestBody(const SimImageTest& test);
    static std::string CableRecord(const SimFields& cable);

private:
    std::string m_records;
    std::vector<std::string> m_cables;
    std::map<int, std::string> m_custom;
};
