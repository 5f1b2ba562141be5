// The real recordings of the shared tracks folder against their reference moments: reference.json,
// more/reference.json and bulk/reference.json. Each moment's error is printed; a recording is right
// when every moment is within its tolerance (and one without a jump gives none), and at least 98 %
// of them must be. None of the jumps found may be impossible, right or not.

#include "jsontest.h"
#include "testfiles.h"
#include "track/jumpdetector.h"
#include "track/trackreader.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace
{

const std::filesystem::path kTracks = VENTARI_SHARED_TRACKS;
const std::filesystem::path kSets[] = {kTracks, kTracks / "more", kTracks / "bulk"};
constexpr double kRightShare = 0.98;
constexpr double kSlowestFall = 8.0; // m/s of height lost per second of freefall

bool LoadReference(const std::filesystem::path& folder, tracktest::Json& reference)
{
    const std::string text = testfiles::ReadBytes(folder / "reference.json");
    return !text.empty() && tracktest::JsonReader(text).Parse(reference) && reference.kind == tracktest::Json::Object;
}

// What no jump can do: open above its exit or below the ground, fall longer than the height it
// lost allows at the slowest real fall rate.
void ExpectPossible(const std::string& file, const CTrackJump& j)
{
    const double seconds = j.deployment.t - j.exit.t;
    EXPECT_GT(seconds, 0.0) << file;
    EXPECT_GE(j.exit.hMSL - j.deployment.hMSL, kSlowestFall * seconds) << file << ": a freefall too slow to be one";
    EXPECT_GT(j.deployment.hMSL, j.groundMSL) << file << ": opened below the ground";
    if (j.landing) {
        EXPECT_GT(j.landing->t, j.deployment.t) << file;
    }
}

// Checks one recording against its reference and prints each moment's error; true when right.
bool CheckSegment(const std::filesystem::path& folder, const tracktest::Json& segment)
{
    const std::string file = segment.Find("file")->text;
    const std::string name = (folder == kTracks ? "" : folder.filename().string() + "/") + file;
    CTrackRecording rec;
    std::string message;
    const tracktest::Json* noJump = segment.Find("no_jump");
    const bool expectNone = noJump != nullptr && noJump->boolean;
    if (!ReadTrackFile(folder / file, rec, message)) {
        std::printf("%-44s refused: %s\n", name.c_str(), message.c_str());
        return expectNone; // a file without a single fix holds no jump either
    }
    const CJumpDetection d = DetectJumps(rec);
    for (const CTrackJump& j : d.jumps) {
        ExpectPossible(name, j);
    }
    if (expectNone) {
        std::printf("%-44s no jump: %s\n", name.c_str(), d.Found() ? "a jump was found" : DescribeNoJump(d).c_str());
        return !d.Found();
    }
    if (!d.Found()) {
        std::printf("%-44s no jump found: %s\n", name.c_str(), DescribeNoJump(d).c_str());
        return false;
    }
    // The jump the reference means is the one whose exit is nearest its own.
    const double referenceExit = segment.Find("exit_s")->items[0].number;
    const CTrackJump* j = &d.jumps.front();
    for (const CTrackJump& other : d.jumps) {
        j = std::fabs(other.exit.t - referenceExit) < std::fabs(j->exit.t - referenceExit) ? &other : j;
    }
    const struct
    {
        const char* key;
        std::optional<double> found;
    } moments[] = {
        {"exit_s", j->exit.t},
        {"deploy_s", j->deployment.t},
        {"landing_s", j->landing ? std::optional(j->landing->t) : std::nullopt},
    };
    bool right = true;
    for (const auto& moment : moments) {
        const tracktest::Json* expected = segment.Find(moment.key);
        if (expected == nullptr) {
            continue;
        }
        if (expected->kind == tracktest::Json::Null) {
            std::printf("%-44s %-10s %s\n", name.c_str(), moment.key, moment.found ? "found, none expected" : "none");
            right = right && !moment.found;
            continue;
        }
        const double value = expected->items[0].number;
        const double tolerance = expected->items[1].number;
        if (!moment.found) {
            std::printf("%-44s %-10s none found (expected %.1f s)\n", name.c_str(), moment.key, value);
            right = false;
            continue;
        }
        const double error = *moment.found - value;
        const bool within = std::fabs(error) <= tolerance;
        std::printf("%-44s %-10s %8.1f s  error %+6.1f s  (tolerance %.0f s)%s\n", name.c_str(), moment.key,
                    *moment.found, error, tolerance, within ? "" : "  OUTSIDE");
        right = right && within;
    }
    for (const CTrackWarning& warning : j->warnings) {
        std::printf("%-44s warning: %s\n", name.c_str(), DescribeTrackWarning(warning).c_str());
    }
    return right;
}

TEST(ReferenceRecordings, MomentsWithinTheirTolerance)
{
    if (!std::filesystem::exists(kTracks / "reference.json")) {
        GTEST_SKIP() << "no reference recordings at " << kTracks.string();
    }
    int total = 0, right = 0;
    for (const std::filesystem::path& folder : kSets) {
        tracktest::Json reference;
        if (!std::filesystem::exists(folder / "reference.json")) {
            continue;
        }
        ASSERT_TRUE(LoadReference(folder, reference)) << (folder / "reference.json").string() << " does not parse";
        const tracktest::Json* segments = reference.Find("segments");
        ASSERT_TRUE(segments != nullptr && segments->kind == tracktest::Json::Array);
        for (const tracktest::Json& segment : segments->items) {
            ++total;
            right += CheckSegment(folder, segment) ? 1 : 0;
        }
    }
    std::printf("%d of %d recordings right (%.1f %%)\n", right, total, total > 0 ? 100.0 * right / total : 0.0);
    EXPECT_GE(right, std::ceil(kRightShare * total - 1e-9)) << right << " of " << total << " recordings right";
}

TEST(ReferenceRecordings, ParseWithTheirFormat)
{
    tracktest::Json reference;
    if (!std::filesystem::exists(kTracks / "reference.json")) {
        GTEST_SKIP() << "no reference recordings at " << kTracks.string();
    }
    ASSERT_TRUE(LoadReference(kTracks, reference));
    const tracktest::Json* parse = reference.Find("parse");
    if (parse == nullptr) {
        GTEST_SKIP() << "reference.json names no parse cases";
    }
    for (const tracktest::Json& item : parse->items) {
        const std::string file = item.Find("file")->text;
        CTrackRecording rec;
        std::string message;
        ASSERT_TRUE(ReadTrackFile(kTracks / file, rec, message)) << message;
        if (const tracktest::Json* format = item.Find("format")) {
            EXPECT_EQ(GetTrackFormatText(rec.format), format->text) << file;
        }
        if (const tracktest::Json* minimum = item.Find("points_min")) {
            EXPECT_GE(static_cast<double>(rec.fixes.size()), minimum->number) << file;
        }
        std::printf("%-40s %s, %zu fixes, %zu skipped\n", file.c_str(), GetTrackFormatText(rec.format),
                    rec.fixes.size(), rec.skipped);
    }
}

} // namespace
