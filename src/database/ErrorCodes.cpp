/*
 * Turns return codes from the engine, the tree control and the serial port, line-status values and
 * errno values into message ids, and picks a sound for message-box flags. Engine codes are found
 * by their position in three ordered tables; tree and serial codes are found by arithmetic on
 * ranges. Each mapper except the line-status one returns 0 for 0, and each has its own fallback id
 * for a value it does not know.
 */
#include "database/ErrorCodes.h"

#include <algorithm>
#include <array>
#include <cerrno>

#include "seams/IUserInterface.h"

namespace {

// Positive engine codes in id order, from 256.
constexpr std::array kPositiveCodes = {1, 2, 3, 4, 5, 10, 20, 25, 50, 60, 70, 80, 90, 110, 120, 140, 150, 160, 170, 180};

// Negative engine codes in id order, from 276.
constexpr std::array kNegativeCodes = {
    -10,   -20,   -30,   -40,   -50,   -60,   -61,   -62,   -63,   -64,   -69,   -70,   -80,   -230,  -240,  -250,
    -300,  -310,  -330,  -340,  -350,  -400,  -410,  -420,  -422,  -425,  -430,  -440,  -450,  -460,  -470,  -480,
    -490,  -500,  -510,  -610,  -620,  -630,  -710,  -720,  -730,  -910,  -920,  -930,  -935,  -950,  -960,  -970,
    -1010, -1020, -1040, -1050, -1090, -1095, -1110, -1120, -1200, -1210, -1220, -1230, -1240, -1300, -1310, -1320,
    -1330, -1340, -1350, -1360, -1370, -1380, -1400, -1410, -1420, -1430, -2100, -2110};
static_assert(kNegativeCodes.size() == 76);

// File codes in id order, from 399.
constexpr std::array kFileCodes = {-90, -110, -120, -200, -210, -220};

// Linear search; returns the position of the first match, or -1.
template <std::size_t N>
int IndexOf(const std::array<int, N>& codes, int code)
{
    auto it = std::find(codes.begin(), codes.end(), code);
    return it == codes.end() ? -1 : static_cast<int>(it - codes.begin());
}

// A run of serial codes falling from `high` to `low`, whose ids rise from `firstId`.
struct CommRun {
    int high;
    int low;
    StringId firstId;
};
constexpr CommRun kCommRuns[] = {
    {-801, -805, 20700}, {-827, -836, 20710}, {-838, -858, 20720}, {-901, -935, 20741}, {-950, -957, 20776},
};

}  // namespace

StringId CodeBaseErrorId(int code)
{
    if (code == 0) return 0;
    // The position is the offset from the table's first id: 10 sits at position 5, so it gives
    // kEngineFirst + 5.
    if (int i = IndexOf(kPositiveCodes, code); i >= 0) return ids::kEngineFirst + static_cast<StringId>(i);
    if (int i = IndexOf(kNegativeCodes, code); i >= 0) return ids::kEngineNegativeFirst + static_cast<StringId>(i);
    if (int i = IndexOf(kFileCodes, code); i >= 0) return ids::kEngineFileFirst + static_cast<StringId>(i);
    return ids::kEngineUnknown;
}

StringId TreeErrorId(int code)
{
    if (code == 0) return 0;
    // Code -4 is in neither range and gives kTreeUnknown, while the ids run on without a gap: -5
    // gives kTreeFirst + 3 and -27 gives kTreeFirst + 25.
    if (code <= -1 && code >= -3) return ids::kTreeFirst + static_cast<StringId>(-code - 1);
    if (code <= -5 && code >= -27) return ids::kTreeFirst + 3 + static_cast<StringId>(-code - 5);
    return ids::kTreeUnknown;
}

StringId CommErrorId(int code)
{
    if (code == 0) return 0;
    // Within a run the id rises as the code falls: -838 gives 20720 and -858 gives 20740. Codes
    // between runs, such as -806 to -826, get kCommUnknown.
    for (const CommRun& run : kCommRuns)
        if (code <= run.high && code >= run.low) return run.firstId + static_cast<StringId>(run.high - code);
    return ids::kCommUnknown;
}

StringId LineStatusErrorId(int lineStatus)
{
    // Only the single values 1, 2, 4, 8 and 16 have ids; 0 or a combination such as 3 gives
    // kCommUnknown.
    switch (lineStatus) {
    case 1: return ids::kLineStatusFirst;
    case 2: return ids::kLineStatusFirst + 1;
    case 4: return ids::kLineStatusFirst + 2;
    case 8: return ids::kLineStatusFirst + 3;
    case 16: return ids::kLineStatusFirst + 4;
    default: return ids::kCommUnknown;
    }
}

StringId SystemErrorId(int err)
{
    static constexpr struct {
        int err;
        StringId id;
    } kCauses[] = {
        {ENOSPC, ids::kCauseDiskFull},     {EDQUOT, ids::kCauseQuota},      {EROFS, ids::kCauseReadOnlyDisk},
        {EACCES, ids::kCauseNotAllowed},   {EPERM, ids::kCauseNotAllowed},  {EIO, ids::kCauseDiskError},
        {EMFILE, ids::kCauseTooManyFiles}, {ENFILE, ids::kCauseTooManyFiles}, {ENOENT, ids::kCauseMissing},
        {ELOOP, ids::kCauseLinkInPlace},   {EMLINK, ids::kCauseNameSharedOutside},
        {EISDIR, ids::kCauseNotAFile},     {ESPIPE, ids::kCauseNotAFile},   {ENODEV, ids::kCauseNotAFile},
    };
    if (err == 0) return 0;
    // Several errno values share an id; any nonzero value not listed gives kCauseRefused.
    for (const auto& cause : kCauses)
        if (cause.err == err) return cause.id;
    return ids::kCauseRefused;
}

unsigned SoundForFlags(unsigned flags)
{
    // Order matters: 0x40 wins over any other bits, and 0x30 is tested before its single bits, so
    // 48 gives exclamation, 16 stop and 32 question.
    if ((flags & 0x40) == 0x40) return mb::kIconInformation;
    if ((flags & 0x30) == 0x30) return mb::kIconExclamation;
    if (flags & 0x10) return mb::kIconStop;
    if (flags & 0x20) return mb::kIconQuestion;
    return 0;
}

void BeepForFlags(IUserInterface* ui, unsigned flags)
{
    if (ui) ui->Beep(SoundForFlags(flags));
}
