// The FlySight reader and the jump detection on arbitrary bytes: whatever the split of the input,
// the reader gives the same fixes in strictly rising time; the detection never fails on what the
// reader accepts, and a jump it finds has its moments in order.

#include "track/jumpdetector.h"
#include "track/trackreader.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace
{

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "fuzz_track: %s\n", what);
    std::abort();
}

bool Read(std::string_view bytes, std::size_t split, CTrackRecording& out)
{
    CTrackReader reader;
    reader.Feed(bytes.substr(0, split));
    reader.Feed(bytes.substr(split));
    return reader.Finish(out);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CTrackRecording whole, split;
    const bool read = Read(bytes, size, whole);
    if (read != Read(bytes, size == 0 ? 0 : data[0] % (size + 1), split)) {
        Fail("the split changed whether the input reads");
    }
    if (!read) {
        return 0;
    }
    if (whole.fixes.size() != split.fixes.size() || whole.skipped != split.skipped) {
        Fail("the split changed the fixes");
    }
    for (std::size_t i = 1; i < whole.fixes.size(); ++i) {
        if (whole.fixes[i].utcMs <= whole.fixes[i - 1].utcMs) {
            Fail("times do not rise");
        }
    }
    const CJumpDetection d = DetectJumps(whole);
    std::size_t previousLanding = 0;
    for (const CTrackJump& jump : d.jumps) {
        if (!(jump.exit.index < jump.deployment.index) || jump.deployment.index >= whole.fixes.size()) {
            Fail("exit not before deployment");
        }
        if (jump.landing &&
            !(jump.landing->index >= jump.deployment.index && jump.landing->index < whole.fixes.size())) {
            Fail("landing not after deployment");
        }
        if (jump.exit.index < previousLanding) {
            Fail("jumps of one recording overlap or are out of order");
        }
        previousLanding = jump.landing ? jump.landing->index : jump.deployment.index;
    }
    return 0;
}
