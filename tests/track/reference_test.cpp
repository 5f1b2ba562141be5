// The real recordings of the shared tracks folder against their reference moments. Each case's
// error is printed; a moment outside its tolerance fails.

#include "jsontest.h"
#include "testfiles.h"
#include "track/jumpdetector.h"
#include "track/trackreader.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// The build passes the folder in as a macro. It may be absent on a machine, and the tests then
// skip.
const std::filesystem::path kTracks = VENTARI_SHARED_TRACKS;

// False for a file that is unreadable, empty or malformed, and for one whose top level is not an
// object, since both tests look up keys there.
bool LoadReference(tracktest::Json& reference)
{
    const std::string text = testfiles::ReadBytes(kTracks / "reference.json");
    return !text.empty() && tracktest::JsonReader(text).Parse(reference) && reference.kind == tracktest::Json::Object;
}

TEST(ReferenceRecordings, MomentsWithinTheirTolerance)
{
    tracktest::Json reference;
    // Checked apart from the parsing so that missing recordings skip the test, while a reference
    // file that is there but broken fails it.
    if (!std::filesystem::exists(kTracks / "reference.json")) {
        GTEST_SKIP() << "no reference recordings at " << kTracks.string();
    }
    ASSERT_TRUE(LoadReference(reference)) << "reference.json does not parse";
    const tracktest::Json* segments = reference.Find("segments");
    ASSERT_TRUE(segments != nullptr && segments->kind == tracktest::Json::Array);
    // A segment names its file and either sets no_jump or gives moments as pairs of value and
    // tolerance. An assertion that fails ends the whole test, so later segments are then not
    // compared.
    for (const tracktest::Json& segment : segments->items) {
        const std::string file = segment.Find("file")->text;
        CTrackRecording rec;
        std::string message;
        ASSERT_TRUE(ReadTrackFile(kTracks / file, rec, message)) << message;
        const CJumpDetection d = DetectJump(rec);
        // Absent or false both mean that a jump is expected.
        const tracktest::Json* noJump = segment.Find("no_jump");
        if (noJump != nullptr && noJump->boolean) {
            // Printed before the check, so the outcome shows whether or not it passes.
            std::printf("%-40s no jump: %s\n", file.c_str(), d.found ? "a jump was found" : DescribeNoJump(d).c_str());
            EXPECT_FALSE(d.found) << file << ": a jump was invented";
            continue;
        }
        ASSERT_TRUE(d.found) << file << ": " << DescribeNoJump(d);
        // Exit and deployment have a value once a jump is found; only the landing can be missing.
        const struct
        {
            const char* key;
            std::optional<double> found;
        } moments[] = {
            {"exit_s", d.exit.t},
            {"deploy_s", d.deployment.t},
            {"landing_s", d.landing ? std::optional(d.landing->t) : std::nullopt},
        };
        for (const auto& moment : moments) {
            const tracktest::Json* expected = segment.Find(moment.key);
            // An absent key claims nothing about the moment and is passed over, while a null below
            // claims that there is none.
            if (expected == nullptr) {
                continue;
            }
            if (expected->kind == tracktest::Json::Null) {
                EXPECT_FALSE(moment.found.has_value()) << file << ": " << moment.key << " should be none";
                continue;
            }
            // With a pair of 100 and 3, a moment found at 102.5 s has an error of +2.5 and passes;
            // one at 96.5 s has -3.5 and fails.
            ASSERT_EQ(expected->items.size(), 2u) << file << " " << moment.key;
            const double value = expected->items[0].number;
            const double tolerance = expected->items[1].number;
            ASSERT_TRUE(moment.found.has_value()) << file << ": no " << moment.key;
            // Positive when the detector is late, negative when it is early.
            const double error = *moment.found - value;
            std::printf("%-40s %-10s %8.1f s  error %+5.1f s  (tolerance %.0f s)\n", file.c_str(), moment.key,
                        *moment.found, error, tolerance);
            EXPECT_LE(std::fabs(error), tolerance) << file << " " << moment.key;
        }
    }
}

TEST(ReferenceRecordings, ParseWithTheirFormat)
{
    tracktest::Json reference;
    if (!std::filesystem::exists(kTracks / "reference.json")) {
        GTEST_SKIP() << "no reference recordings at " << kTracks.string();
    }
    ASSERT_TRUE(LoadReference(reference));
    // The parse list is optional, unlike segments, so its absence skips the test.
    const tracktest::Json* parse = reference.Find("parse");
    if (parse == nullptr) {
        GTEST_SKIP() << "reference.json names no parse cases";
    }
    for (const tracktest::Json& item : parse->items) {
        const std::string file = item.Find("file")->text;
        CTrackRecording rec;
        std::string message;
        ASSERT_TRUE(ReadTrackFile(kTracks / file, rec, message)) << message;
        // Format and minimum are each checked only where the item names them. With neither, it is
        // enough that the file can be read.
        if (const tracktest::Json* format = item.Find("format")) {
            EXPECT_EQ(GetTrackFormatText(rec.format), format->text) << file;
        }
        if (const tracktest::Json* minimum = item.Find("points_min")) {
            // The count is cast because the reader keeps numbers as double; exactly the minimum
            // passes.
            EXPECT_GE(static_cast<double>(rec.fixes.size()), minimum->number) << file;
        }
        std::printf("%-40s %s, %zu fixes, %zu skipped\n", file.c_str(), GetTrackFormatText(rec.format),
                    rec.fixes.size(), rec.skipped);
    }
}

} // namespace
