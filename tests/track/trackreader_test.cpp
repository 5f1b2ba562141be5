/*
 * Checks the track reader from three sides: text fed to CTrackReader in memory, files read through
 * ReadTrackFile, and the free functions that parse a time, parse a number and recognise a
 * recording by its start. ReadText is the way in for the in-memory tests: it makes a fresh reader,
 * feeds the text whole or in pieces, finishes into a CTrackRecording and asks for the error last.
 * The tests compare fixes, skip counts and flags with values that can be worked out from the text.
 */
#include "testfiles.h"
#include "track/trackreader.h"
#include "tracktest.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace
{

using tracktest::Fixture;

// Feeds the text in pieces of the given size (0: all at once) and finishes.
bool ReadText(std::string_view text, CTrackRecording& out, std::size_t piece = 0, TrackReadError* error = nullptr)
{
    CTrackReader reader;
    if (piece == 0) {
        reader.Feed(text);
    } else {
        // Piece 0 has its own branch because this loop would not advance with it. substr cuts the
        // last piece to what is left, so 10 bytes in pieces of 4 arrive as 4, 4 and 2.
        for (std::size_t at = 0; at < text.size(); at += piece) {
            reader.Feed(text.substr(at, piece));
        }
    }
    const bool ok = reader.Finish(out);
    // Asked for after Finish, since a text that stops after its header can be judged only at its
    // end.
    if (error != nullptr) {
        *error = reader.GetError();
    }
    return ok;
}

// The lines end in CR LF and a units line follows the names; neither may cost a fix or count as a
// bad row. The seconds carry one, two and four fraction digits.
constexpr std::string_view kFlySight1 =
    "time,lat,lon,hMSL,velN,velE,velD,hAcc,vAcc,sAcc,gpsFix,numSV\r\n"
    ",(deg),(deg),(m),(m/s),(m/s),(m/s),(m),(m),(m/s),,\r\n"
    "2016-10-23T20:56:18.80Z,41.8927084,-89.0738881,226.873,-2.22,-6.29,0.07,125.6,241.9,6.53,3,4\r\n"
    "2016-10-23T20:56:19.0Z,41.8927012,-89.0739480,227.672,3.00,4.00,2.73,75.3,127.0,3.35,3,4\r\n"
    "2016-10-23T20:56:19.2345Z,41.8926699,-89.0739851,230.068,-1.73,-6.57,3.03,68.3,121.2,2.54,3,4\r\n";

// After $DATA each line starts with the name of its sensor, whose columns come from its $COL line.
// $IMU has data but no $COL line, and there is no gpsFix column, so a fix must count without one.
constexpr std::string_view kFlySight2 =
    "$FLYS,1\n"
    "$VAR,FIRMWARE_VER,v2023.07.01\n"
    "$VAR,DEVICE_ID,003c00334b34500b20393636\n"
    "$VAR,SESSION_ID,6381f8666b441b94a67fb637\n"
    "$COL,BARO,time,pressure,temperature\n"
    "$COL,GNSS,time,lat,lon,hMSL,velN,velE,velD,hAcc,vAcc,sAcc,numSV\n"
    "$UNIT,GNSS,,deg,deg,m,m/s,m/s,m/s,m,m,m/s,\n"
    "$DATA\n"
    "$IMU,12.5,0.1,0.2,0.3,9.8,0.0,0.1\n"
    "$GNSS,2023-07-29T13:46:06.400Z,50.2506405,18.8180392,4536.737,6.0,8.0,0.54,5.8,10.8,1.69,13\n"
    "$BARO,12.6,57000.12,-5.2\n"
    "$GNSS,2023-07-29T13:46:06.600Z,50.2507293,18.8178882,4536.129,49.99,-53.20,0.85,5.9,10.8,1.78,13\n";

TEST(TrackReader, ReadsBothFormatsByColumnName)
{
    CTrackRecording one;
    ASSERT_TRUE(ReadText(kFlySight1, one));
    EXPECT_EQ(one.format, TrackFormat::FlySight1);
    ASSERT_EQ(one.fixes.size(), 3u);
    EXPECT_EQ(one.skipped, 0u);
    EXPECT_TRUE(one.hasPosition && one.hasVerticalSpeed && one.hasGroundSpeed);
    EXPECT_DOUBLE_EQ(one.fixes[1].lat, 41.8927012);
    EXPECT_DOUBLE_EQ(one.fixes[1].hMSL, 227.672);
    EXPECT_FLOAT_EQ(one.fixes[1].velD, 2.73f);
    EXPECT_FLOAT_EQ(one.fixes[1].groundSpeed, 5.0f); // hypot(velN, velE)
    // Seconds count from the first fix: 19.0 less 18.80 is 0.2. The next row's 19.2345 becomes
    // 19.235, and less 18.80 that is 0.435.
    EXPECT_DOUBLE_EQ(one.SecondsAt(1), 0.2);
    EXPECT_DOUBLE_EQ(one.SecondsAt(2), 0.435); // four fraction digits, rounded to the millisecond

    CTrackRecording two;
    ASSERT_TRUE(ReadText(kFlySight2, two));
    EXPECT_EQ(two.format, TrackFormat::FlySight2);
    EXPECT_EQ(two.sessionId, "6381f8666b441b94a67fb637");
    EXPECT_EQ(two.deviceId, "003c00334b34500b20393636");
    ASSERT_EQ(two.fixes.size(), 2u); // the other sensors' lines are no fixes and no bad rows
    EXPECT_EQ(two.skipped, 0u);
    EXPECT_FLOAT_EQ(two.fixes[0].groundSpeed, 10.0f);
    EXPECT_DOUBLE_EQ(two.fixes[1].lon, 18.8178882);
}

TEST(TrackReader, FindsColumnsInAnyOrderAndBesideExtraOnes)
{
    // A label column before time, the columns shuffled, no units line.
    const std::string text = "label,hMSL,velD,time,lon,lat,extra\n"
                             "jump,1000.5,12.5,2020-01-01T00:00:00.00Z,8.5,47.25,x\n"
                             "jump,990.0,13.0,2020-01-01T00:00:01.00Z,8.5,47.25,y\n";
    // With no units line the first row under the names is already data, so two fixes and no
    // skipped row are due. Latitude 47.25 and longitude 8.5 differ, so swapped columns would show.
    CTrackRecording rec;
    ASSERT_TRUE(ReadText(text, rec));
    ASSERT_EQ(rec.fixes.size(), 2u);
    EXPECT_DOUBLE_EQ(rec.fixes[0].hMSL, 1000.5);
    EXPECT_DOUBLE_EQ(rec.fixes[0].lat, 47.25);
    EXPECT_DOUBLE_EQ(rec.fixes[0].lon, 8.5);
    EXPECT_FLOAT_EQ(rec.fixes[1].velD, 13.0f);
    EXPECT_EQ(rec.skipped, 0u);
}

// Thirty seconds of a steady 10 m/s descent in the given columns; speeds holds the values of the
// columns after hMSL.
std::string SteadyDescent(const char* columns, const char* speeds)
{
    std::string text = std::string("time,hMSL,") + columns + "\n";
    for (int i = 0; i < 30; ++i) {
        char row[120];
        // Time, altitude and separators take 32 characters and the terminator one more, which
        // leaves 87 for speeds. snprintf would cut a longer text together with the line break, and
        // two rows would run into one.
        std::snprintf(row, sizeof row, "2020-01-01T00:00:%02d.00Z,%.1f,%s\n", i, 3000.0 - 10.0 * i, speeds);
        text += row;
    }
    return text;
}

TEST(TrackReader, SpeedColumnsWithoutUnitTakeTheUnitTheAltitudeShows)
{
    // v_speed in km/h, down positive, as some converters write it: 10 m/s of descent is 36 km/h.
    CTrackRecording rec;
    // The altitude falls 10 m each second while v_speed says 36, a factor of 3.6, so the column
    // must be km/h. The ground speed is expected to follow the same unit: 72 / 3.6 = 20 m/s.
    ASSERT_TRUE(ReadText(SteadyDescent("h_speed,v_speed", "72.0,36.0"), rec));
    EXPECT_FALSE(rec.hasPosition);
    EXPECT_NEAR(rec.fixes[10].velD, 10.0f, 1e-4);
    EXPECT_NEAR(rec.fixes[10].groundSpeed, 20.0f, 1e-4);

    // The same descent given up positive in m/s.
    ASSERT_TRUE(ReadText(SteadyDescent("v_speed", "-10.0"), rec));
    // velD is down positive, so -10.0 beside a falling altitude has to change its sign.
    EXPECT_NEAR(rec.fixes[10].velD, 10.0f, 1e-4);

    // A ground speed alone has nothing to tell its unit by: it is not used at all.
    ASSERT_TRUE(ReadText(SteadyDescent("h_speed", "72.0"), rec));
    // The first read put a ground speed into this same rec, so the check also needs a successful
    // read to replace what the rec held.
    EXPECT_FALSE(rec.hasGroundSpeed);
    // With its unit named it is.
    ASSERT_TRUE(ReadText("time,hMSL,h_speed\n,(m),(km/h)\n2020-01-01T00:00:00.00Z,3000,72\n", rec));
    EXPECT_TRUE(rec.hasGroundSpeed);
    EXPECT_NEAR(rec.fixes[0].groundSpeed, 20.0f, 1e-4);
}

TEST(TrackReader, ResultDoesNotDependOnHowTheBytesArrive)
{
    CTrackRecording whole;
    ASSERT_TRUE(ReadText(kFlySight2, whole));
    // Size 1 breaks between all bytes; the larger sizes move the breaks through names, numbers and
    // line ends, so a field or line split over two pieces has to be joined again.
    for (std::size_t piece = 1; piece < 40; ++piece) {
        CTrackRecording split;
        ASSERT_TRUE(ReadText(kFlySight2, split, piece)) << piece;
        ASSERT_EQ(split.fixes.size(), whole.fixes.size()) << piece;
        EXPECT_EQ(split.sessionId, whole.sessionId) << piece;
        for (std::size_t i = 0; i < whole.fixes.size(); ++i) {
            EXPECT_EQ(split.fixes[i].utcMs, whole.fixes[i].utcMs) << piece;
            EXPECT_EQ(split.fixes[i].hMSL, whole.fixes[i].hMSL) << piece;
        }
    }
}

TEST(TrackReader, SkipsAndCountsRowsThatGiveNoFix)
{
    struct Case
    {
        const char* what;
        const char* row;
    };
    // Apart from the time cases the rows carry second 5, between the good rows at 1 and 9, so the
    // order of times is not what refuses them. Times must rise strictly: 0.50 after 1.00 goes
    // back, and 1.00 after 1.00 repeats. The last column is gpsFix, where 3 gives a fix but 2 and
    // 0 do not.
    const Case cases[] = {
        {"malformed fraction", "2020-01-01T00:00:05.00Z,47.1,8.1,20.-002,0,0,1,3"},
        {"missing fields", "2020-01-01T00:00:05.00Z,47.1,8.1"},
        {"empty field", "2020-01-01T00:00:05.00Z,47.1,,1000,0,0,1,3"},
        {"2D fix", "2020-01-01T00:00:05.00Z,47.1,8.1,1000,0,0,1,2"},
        {"no fix", "2020-01-01T00:00:05.00Z,47.1,8.1,1000,0,0,1,0"},
        {"broken time", "2020-01-01T00:00:5.00Z,47.1,8.1,1000,0,0,1,3"},
        {"local time", "2020-01-01T00:00:05.00,47.1,8.1,1000,0,0,1,3"},
        {"no such day", "2020-02-30T00:00:05.00Z,47.1,8.1,1000,0,0,1,3"},
        {"not a number", "2020-01-01T00:00:05.00Z,47.1,8.1,nan,0,0,1,3"},
        {"infinite", "2020-01-01T00:00:05.00Z,47.1,8.1,inf,0,0,1,3"},
        {"beyond the pole", "2020-01-01T00:00:05.00Z,147.1,8.1,1000,0,0,1,3"},
        {"time going back", "2020-01-01T00:00:00.50Z,47.1,8.1,1000,0,0,1,3"},
        {"time repeated", "2020-01-01T00:00:01.00Z,47.1,8.1,1000,0,0,1,3"},
        {"hex number", "2020-01-01T00:00:05.00Z,47.1,8.1,0x10,0,0,1,3"},
    };
    const std::string head = "time,lat,lon,hMSL,velN,velE,velD,gpsFix\n"
                             "2020-01-01T00:00:00.00Z,47.1,8.1,1000,0,0,1,3\n"
                             "2020-01-01T00:00:01.00Z,47.1,8.1,1001,0,0,1,3\n";
    // The leading line break ends the bad row, whose text has none. The good row after it shows
    // that reading goes on.
    const std::string tail = "\n2020-01-01T00:00:09.00Z,47.1,8.1,1002,0,0,1,3\n";
    for (const Case& c : cases) {
        CTrackRecording rec;
        ASSERT_TRUE(ReadText(head + c.row + tail, rec)) << c.what;
        EXPECT_EQ(rec.fixes.size(), 3u) << c.what;
        EXPECT_EQ(rec.skipped, 1u) << c.what;
    }
    // A first row of the year 0000 is no fix either, not the start of a jump in 1899.
    CTrackRecording rec;
    // substr drops the first line of head, its column names, and keeps its two good rows, so two
    // fixes and one skipped row are due.
    ASSERT_TRUE(ReadText("time,lat,lon,hMSL,velN,velE,velD,gpsFix\n,(deg),(deg),(m),(m/s),(m/s),(m/s),\n"
                         "0000-01-01T00:00:00.00Z,47.1,8.1,1000,0,0,1,3\n" +
                             head.substr(head.find('\n') + 1),
                         rec));
    EXPECT_EQ(rec.fixes.size(), 2u);
    EXPECT_EQ(rec.skipped, 1u);
}

TEST(TrackReader, AnOverlongLineIsOneSkippedRow)
{
    std::string text = "time,hMSL\n2020-01-01T00:00:00.00Z,1000\n";
    // A row of some 100,000 bytes, fed 1000 at a time, spans about a hundred pieces. It must count
    // once, not once for each piece, and the row after its line break must still be found.
    text += "2020-01-01T00:00:01.00Z," + std::string(100000, '7') + "\n";
    text += "2020-01-01T00:00:02.00Z,1002\n";
    CTrackRecording rec;
    ASSERT_TRUE(ReadText(text, rec, 1000));
    EXPECT_EQ(rec.fixes.size(), 2u);
    EXPECT_EQ(rec.skipped, 1u);
}

TEST(TrackReader, RefusesWhatIsNoRecording)
{
    struct Case
    {
        const char* what;
        std::string text;
        TrackReadError error;
    };
    // The first text is given its length of 16, because it holds zero bytes and would otherwise
    // end at the first of them, after 8. NotARecording stands for texts without the needed
    // columns, NoUsableRows for texts that have them but no row that gives a fix.
    const Case cases[] = {
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), TrackReadError::Binary},
        {"control bytes in the header", "\x01\x02\x03time,hMSL\n", TrackReadError::Binary},
        {"other CSV", "date,place,aircraft\n2020-01-01,Here,C182\n", TrackReadError::NotARecording},
        {"empty", "", TrackReadError::NotARecording},
        {"FlySight 2 without GNSS columns", "$FLYS,1\n$COL,BARO,time,pressure\n$DATA\n", TrackReadError::NotARecording},
        {"no usable row", "time,hMSL\n,(m)\n2020-01-01T00:00:00Z,abc\n", TrackReadError::NoUsableRows},
        {"header only", "time,lat,lon,hMSL\n", TrackReadError::NoUsableRows},
    };
    for (const Case& c : cases) {
        CTrackRecording rec;
        rec.skipped = 99;
        TrackReadError error = TrackReadError::None;
        EXPECT_FALSE(ReadText(c.text, rec, 0, &error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_EQ(rec.skipped, 99u) << c.what << ": the output is left alone";
    }
}

class TrackFiles : public tracktest::ScratchFolder
{
};

TEST_F(TrackFiles, RefusalsNameTheFile)
{
    const auto binary = Fixture("binary.csv");
    const auto empty = Fixture("no-usable-rows.csv");
    const auto missing = folder / "gone.csv";
    const auto huge = folder / "huge.csv";
    {
        // Sparse: a file past the limit that takes no room.
        std::FILE* file = std::fopen(huge.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        // The file has to exist before resize_file can extend it. One byte over kMaxTrackFileBytes
        // is the smallest size that must be refused.
        std::fclose(file);
        std::filesystem::resize_file(huge, kMaxTrackFileBytes + 1);
    }
    struct Case
    {
        std::filesystem::path path;
        const char* says;
    };
    const Case cases[] = {
        {binary, "is a binary file"},
        {empty, "holds no usable fix (31 rows skipped)"},
        {missing, "cannot be opened"},
        {huge, "larger than 1 GB"},
    };
    for (const Case& c : cases) {
        CTrackRecording rec;
        std::string message;
        EXPECT_FALSE(ReadTrackFile(c.path, rec, message)) << c.path;
        EXPECT_NE(message.find("\"" + c.path.string() + "\""), std::string::npos) << message;
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
    }
}

TEST_F(TrackFiles, FixtureRowsAreCountedExactly)
{
    struct Case
    {
        const char* name;
        std::size_t fixes;
        std::size_t skipped;
    };
    // The numbers belong to the fixture files, so a change to a file needs a change here. A name
    // may hold folders, because Fixture appends it to the fixture root.
    const Case cases[] = {
        {"malformed-rows.csv", 319, 6},
        {"times-backwards.csv", 325, 2},
        {"card/24-08-10/14-30-02/TRACK.CSV", 1855, 0},
    };
    for (const Case& c : cases) {
        CTrackRecording rec;
        std::string message;
        ASSERT_TRUE(ReadTrackFile(Fixture(c.name), rec, message)) << message;
        EXPECT_EQ(rec.fixes.size(), c.fixes) << c.name;
        EXPECT_EQ(rec.skipped, c.skipped) << c.name;
        EXPECT_EQ(rec.path, Fixture(c.name));
    }
}

TEST(TrackTime, ParsesTheLoggersFormAndNothingElse)
{
    struct Case
    {
        const char* text;
        bool ok;
        std::int64_t ms;
    };
    // The digits after the point are a decimal fraction, so .8 and .80 both mean 800 ms. More than
    // three digits are rounded: .123456 gives 123, and 18.9996 carries into the next second as
    // 19.000.
    const Case cases[] = {
        {"1970-01-01T00:00:00Z", true, 0},
        {"2016-10-23T20:56:18.80Z", true, 1477256178800},
        {"2016-10-23T20:56:18.8Z", true, 1477256178800},
        {"2016-10-23T20:56:18.123456Z", true, 1477256178123},
        {"2016-10-23T20:56:18.9996Z", true, 1477256179000},
        {"2024-02-29T12:00:00.000Z", true, 1709208000000},
        {"2023-02-29T12:00:00.000Z", false, 0},
        {"2016-10-23T24:00:00Z", false, 0},
        {"2016-10-23T20:56:18.Z", false, 0},
        {"2016-10-23 20:56:18Z", false, 0},
        {"2016-10-23T20:56:18+01:00", false, 0},
        {"2016-10-23T20:56:18.80Zjunk", false, 0},
        // Days a log book cannot hold: its dates start in the year 100.
        {"0000-01-01T00:00:00Z", false, 0},
        {"0099-12-31T23:59:59Z", false, 0},
        {"0100-01-01T00:00:00Z", true, -59011459200000},
    };
    for (const Case& c : cases) {
        std::int64_t ms = -1;
        EXPECT_EQ(ParseTrackTime(c.text, ms), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(ms, c.ms) << c.text;
            EXPECT_EQ(ParseTrackTime(FormatTrackTime(ms), ms), true);
            EXPECT_EQ(ms, c.ms) << FormatTrackTime(ms);
        } else {
            EXPECT_EQ(ms, -1) << c.text << ": unchanged";
        }
    }
    EXPECT_EQ(FormatTrackTime(1477256178800), "2016-10-23T20:56:18.800Z");
}

TEST(TrackNumber, SameValueAsFromCharsAndTheWholeFieldOrNothing)
{
    // The yardstick for ParseTrackNumber. from_chars takes no leading plus, so one is stepped
    // over; it stops at the first character that does not fit, so an end before the text's end
    // means a refusal, as in "1 " or "0x10". It reads nan and inf as numbers, which isfinite turns
    // down, and reports 1e400 as out of range.
    const auto fromChars = [](std::string_view text, double& value) {
        const char* first = text.data() + (text.starts_with('+') ? 1 : 0);
        const auto [end, ec] = std::from_chars(first, text.data() + text.size(), value);
        return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
    };
    std::vector<std::string> texts = {"0",
                                      "-0.0",
                                      "226.873",
                                      "-89.0738881",
                                      "41.8927084",
                                      "4536.737",
                                      "0.07",
                                      "+12.5",
                                      "5.",
                                      ".5",
                                      "1e5",
                                      "-2.5E-3",
                                      "123456789012345",
                                      "1234567890123456789",
                                      "0.000000000000001",
                                      "99999999999999.9",
                                      "20.-002",
                                      "1.2.3",
                                      "-",
                                      "+",
                                      "nan",
                                      "inf",
                                      "0x10",
                                      " 1",
                                      "1 ",
                                      "--1",
                                      "1e400"};
    std::mt19937 random(2024);
    for (int i = 0; i < 20000; ++i) {
        // The longest text is 20 characters, a sign, 10 digits, a point and 8 decimals, since the
        // value stays within 2147483648 of zero.
        char text[40];
        const int decimals = static_cast<int>(random() % 9);
        std::snprintf(text, sizeof text, "%.*f", decimals,
                      (static_cast<double>(random()) - 2147483648.0) / std::pow(10.0, random() % 8));
        texts.emplace_back(text);
    }
    for (const std::string& text : texts) {
        double expected = -1.0, value = -1.0;
        const bool ok = fromChars(text, expected);
        EXPECT_EQ(ParseTrackNumber(text, value), ok) << text;
        if (ok) {
            // Compared with ==, not within a tolerance: the result must be the same number that
            // from_chars gives.
            EXPECT_EQ(value, expected) << text;
        } else {
            EXPECT_EQ(value, -1.0) << text << ": unchanged";
        }
    }
}

TEST(TrackContent, RecognisesRecordingsByTheirFirstLine)
{
    EXPECT_TRUE(LooksLikeTrack(kFlySight1));
    // The other FlySight 2 text below has the same first line, so $FLYS alone cannot decide; the
    // columns named further down have to be looked at.
    EXPECT_TRUE(LooksLikeTrack(kFlySight2));
    EXPECT_TRUE(LooksLikeTrack("\xEF\xBB\xBFtime,hMSL,h_speed,v_speed\n"));
    EXPECT_FALSE(LooksLikeTrack("number,date,place\n"));
    EXPECT_FALSE(LooksLikeTrack("$FLYS,1\n$COL,BARO,time,pressure,temperature\n$DATA\n")); // FlySight 2's SENSOR.CSV
    // The length of 10 takes in the zero byte after the nine characters. The names are the ones a
    // recording has, so it is the zero byte that must refuse the text.
    EXPECT_FALSE(LooksLikeTrack(std::string_view("time,hMSL\0", 10)));
    EXPECT_FALSE(LooksLikeTrack(""));
}

} // namespace
