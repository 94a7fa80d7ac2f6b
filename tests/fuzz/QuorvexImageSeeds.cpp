// quorvex_image_seeds FOLDER: writes the seed inputs of fuzz_quorvex_image, built with the
// simulator's image builder: jobs and tests with every section, one and two sets, fibre and
// custom cables, formula and table cables, a chain without records and cut images.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "QuorvexImageInput.h"
#include "sim/QuorvexImageBuilder.h"

namespace {

// Builds one test of the given job and cable code; with sets of 2 it also gets a second ELFEXT
// index list.
SimImageTest Test(int job, const char* from, unsigned code, unsigned flags, int sets = 1)
{
    SimImageTest t;
    t.sets = sets;
    t.fields.Set("job", job).Set("cableCode", code).Set("flags", flags).SetText("from", from).SetText("to", "B")
        .Set("seconds", 94694400).Set("pairCodes", {0x12, 0x36, 0x45, 0x78}).Set("nvp", {69, 69, 69, 69});
    // Frequency indexes inside the plans, at their ends and past them.
    const std::vector<std::int64_t> indexes = {0, 21, 201, 478, 716, 887, 900, -1, 40, 41, 300, 12};
    for (const char* end : {"end0.", "end1."}) {
        // Each end takes a slice of the twelve indexes: NEXT gets 0 to 887, ACR gets 900, -1, 40
        // and 41, and return loss gets 0, 21, 201 and 478.
        t.fields.Set(std::string("next.") + end + "indexes", {indexes.begin(), indexes.begin() + 6});
        t.fields.Set(std::string("acr.") + end + "indexes", {indexes.begin() + 6, indexes.begin() + 10});
        t.fields.Set(std::string("returnLoss.") + end + "indexes", {indexes.begin(), indexes.begin() + 4});
    }
    t.fields.Set("attenuation.indexes", {indexes.begin() + 4, indexes.begin() + 8});
    // Every ELFEXT set gets all twelve indexes.
    for (int set = 0; set < sets; ++set) t.fields.Set("elfext.set" + std::to_string(set) + ".indexes", indexes);
    return t;
}

// Builds a cable record with the given code and attenuation model; all five tables get the same
// thirteen values.
SimFields Cable(unsigned code, int model = 0)
{
    SimFields c;
    c.Set("code", code).Set("type", 495).SetText("name", "CAT 5E").Set("attenuation.model", model);
    for (const char* table : {"next.table", "attenuation.table", "acr.table", "returnLoss.table", "elfext.table"})
        c.Set(table, {650, 560, 500, 480, 440, 420, 400, 380, 330, 300, 270, 240, 230});
    return c;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: quorvex_image_seeds FOLDER\n");
        return 2;
    }
    // Pairs of seed file name and framed input bytes.
    std::vector<std::pair<std::string, std::string>> seeds;

    CQuorvexImageBuilder empty;
    // A builder with nothing added gives a chain without records; the cable image is empty.
    seeds.push_back({"empty-chain", FrameImages(0, empty.TestImage(), "", empty.CustomImage())});

    CQuorvexImageBuilder site;
    // Each test's cable code has a matching cable record (303, 400, 310), and T2 carries two sets.
    site.Job(1, "SITE").Job(2, "GONE", false).Test(Test(1, "T1", 303, 0x07FF)).Test(Test(1, "T2", 400, 0x7FFF, 2))
        .Test(Test(2, "T3", 310, 0x0003)).Cable(Cable(303, 6)).Cable(Cable(400)).Cable(Cable(310))
        .Custom(0, Cable(0)).Custom(9, Cable(0, 6));
    const std::string siteTest = site.TestImage();
    seeds.push_back({"jobs-and-tables", FrameImages(0, siteTest, site.CableImage(), site.CustomImage())});
    // Keeps only the first half of the test image, so the last records are cut off.
    seeds.push_back({"cut-test-image", FrameImages(0, siteTest.substr(0, siteTest.size() / 2), site.CableImage(),
                                                   site.CustomImage())});
    // Model byte 1 selects QX2731 in UnframeImages; the cable image is cut to 500 bytes and the
    // custom image is left empty.
    seeds.push_back({"cut-cable-image", FrameImages(1, siteTest, site.CableImage().substr(0, 500), "")});

    CQuorvexImageBuilder formulas;
    formulas.Job(3, "LAB");
    const unsigned codes[] = {303, 317, 319, 336, 323, 600, 602, 650, 900, 909, 910, 702};
    // Codes below 600 get flags 0x6FFF and the others 0x0020; only code 317 gets two sets.
    for (unsigned code : codes) formulas.Test(Test(3, "F", code, code < 600 ? 0x6FFF : 0x0020, code == 317 ? 2 : 1));
    // Odd codes get attenuation model 6 and even codes model 1, so 303 gets 6 and 600 gets 1.
    for (unsigned code : codes) formulas.Cable(Cable(code, code % 2 ? 6 : 1));
    formulas.Custom(5, Cable(905));
    seeds.push_back({"formula-sets-qx2731", FrameImages(1, formulas.TestImage(), formulas.CableImage(),
                                                        formulas.CustomImage())});
    // The same images under model byte 2, which selects QX2314.
    seeds.push_back({"formula-sets-other-model", FrameImages(2, formulas.TestImage(), formulas.CableImage(),
                                                             formulas.CustomImage())});

    CQuorvexImageBuilder odd;
    SimImageTest shortBody = Test(4, "S", 303, 0x2000, 2);
    shortBody.lengthAdjust = -8;
    // The explicit length 4 keeps the NUL inside the raw bytes; without it the string would stop
    // at that NUL.
    odd.Job(4, "ODD").Raw(1, std::string("\x00\x04ZZ", 4)).Raw(0, "").Test(shortBody).Raw(3, "AB");
    seeds.push_back({"odd-records", FrameImages(0, odd.TestImage(), "", "")});

    // Each seed is written under its name in FOLDER; a failed write reports the name and returns
    // 1, and a wrong argument count returns 2.
    for (const auto& [name, bytes] : seeds) {
        std::ofstream out(std::string(argv[1]) + "/" + name, std::ios::binary | std::ios::trunc);
        out << bytes;
        if (!out.flush()) {
            std::fprintf(stderr, "quorvex_image_seeds: cannot write %s\n", name.c_str());
            return 1;
        }
    }
    return 0;
}
