/*
 * Fills a log book with invented but plausible content drawn from one seeded random source. That
 * source is passed by reference through every step, settings first and then the jumps in ascending
 * number, so each draw depends on how many came before it. Adding, removing or reordering a draw
 * therefore changes everything generated after it. The current day is carried from jump to jump in
 * the same way, which keeps the dates in order. The finished jumps are handed to the book together
 * at the end.
 */
#include "generator.h"

#include "model/logbook.h"

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

namespace
{

// Place names, aircraft and people of a central European jumper; several need characters
// beyond ASCII and beyond Latin-1.
constexpr std::array<const char16_t*, 10> kPlaces = {
    u"Gliwice",     u"Bielsko-Bia\u0142a",    u"\u0141\u00f3d\u017a",  u"M\u00fcnchen-Riem", u"Schw\u00e4bisch Hall",
    u"Zell am See", u"Krak\u00f3w-Pobiednik", u"Saarlouis-D\u00fcren", u"Klatovy",           u"Pi\u0142a"};
constexpr std::array<const char16_t*, 5> kAircraft = {u"Cessna 182", u"Pilatus PC-6", u"An-28", u"Let L-410",
                                                      u"Dornier Do 28"};
constexpr std::array<const char16_t*, 6> kTypes = {u"Belly",   u"Freefly", u"(Video)",
                                                   u"(Night)", u"(Coach)", u"Hop & Pop"};
constexpr std::array<const char16_t*, 4> kLandings = {u"Stand-up", u"Slide", u"Off target", u"PLF"};
constexpr std::array<const char16_t*, 4> kTeams = {u"Z\u0142ote Or\u0142y", u"Sky Devils", u"Team \u00c4therwind",
                                                   u"4-way \u201cRed\u201d"};
constexpr std::array<const char16_t*, 6> kSigners = {u"Jan Kowalski, PL-4711",
                                                     u"Gr\u017cegorz Brz\u0119czyszczykiewicz, D-88",
                                                     u"Anna M\u00fcller",
                                                     u"Pawe\u0142 \u017bak, PL-0012",
                                                     u"J\u00fcrgen Wei\u00df, D-1234",
                                                     u"Eva Nov\u00e1kov\u00e1, CZ-77"};
// Between them these hold CR LF pairs, an empty line, & and <, so a note exercises line breaks and
// markup escaping as well as plain text.
constexpr std::array<const char16_t*, 5> kNotes = {
    u"Good exit, stable all the way.\r\nOpening at 1000 m.",
    u"Bo\u017ce, ale wiatr!\r\n\r\nL\u0105dowanie poza celem & bez szk\u00f3d.",
    u"Sprung mit Kamera, Ausstieg < 4000 m", u"Two-way with the coach.\r\nDocked twice, 3 points.",
    u"Sunset load \u2013 beautiful."};

// Uses the engine's raw output rather than a standard distribution: the C++ standard fixes the
// sequence of mt19937 for a seed, but leaves the algorithm of uniform_int_distribution to each
// library.
class CRandom
{
public:
    explicit CRandom(std::uint32_t seed) : m_engine(seed) {}

    // A whole number from low to high, both included.
    int Between(int low, int high)
    {
        // high must not be below low; one below would make the span 0 and the modulo a division by
        // zero. Between(-20, 20) has a span of 41, so the remainder 0 to 40 lands on -20 to 20.
        const auto span = static_cast<std::uint32_t>(high - low) + 1u;
        return low + static_cast<int>(m_engine() % span);
    }
    // 0 is never true and 100 always is, yet a number is drawn in either case, so the later draws
    // stay in step.
    bool Percent(int percent) { return Between(0, 99) < percent; }
    // A decimal with the given number of decimals (1 or 2), which the file keeps exactly.
    double Decimal(int lowHundredths, int highHundredths) { return Between(lowHundredths, highHundredths) / 100.0; }
    template <typename T, std::size_t N> T Pick(const std::array<T, N>& items)
    {
        // Takes one draw whatever the size of the table. The table must not be empty.
        return items[static_cast<std::size_t>(Between(0, static_cast<int>(N) - 1))];
    }

private:
    std::mt19937 m_engine;
};

void AddSettings(CLogbook& book, CRandom& random)
{
    book.SetPreferences(22.3 + random.Between(-20, 20) / 10.0, random.Between(0, 300), random.Between(0, 40000));
    book.SetProfile(true, COleDateTime(2009 + random.Between(0, 5), random.Between(1, 12), 1, 0, 0, 0), true, 30,
                    {u"A 1234", u"B-Lizenz PL-4711", u"C \u0141\u00f3d\u017a"}, {u"Tandem", u"AFF-I"},
                    {u"Gold Wings", u"Z\u0142ote Skrzyd\u0142a"});
    std::vector<CEquipment> rigs;
    // MakeJump draws rig numbers from 1 to 3, so the two ranges must be changed together. The size
    // 150 - 15 * number comes out as 135, 120 and 105, and the one-character serial suffix works
    // only for numbers up to 9.
    for (int number = 1; number <= 3; ++number) {
        CEquipment rig(number, number != 3);
        rig.Set(number != 3, random.Between(0, 200), u"Javelin Odyssey", u"J-" + std::u16string(1, u'0' + number),
                u"Sabre2", 150 - 15 * number, u"S2-77", u"PD Reserve", 143, u"PDR-1", u"Cypres 2", u"C2-9",
                COleDateTime(2008, random.Between(1, 12), random.Between(1, 28), 0, 0, 0));
        rigs.push_back(rig);
    }
    book.SetEquipments(true, 14, 180, rigs);
}

// Reads the exit and opening heights back from the jump's fallrate, so the caller must have set
// both before.
void AddProfile(CJump& jump, CRandom& random, const GeneratorOptions& options)
{
    CProfile& profile = jump.GetProfile();
    const bool gps = random.Percent(25);
    profile.SetType(gps ? u"gps" : u"baro");
    profile.SetQne(random.Decimal(99000, 103000));
    // Whole centimetres and micro-degrees, so that every value has a short decimal form.
    int altitude = jump.GetFallrate().GetExit() * 100;
    // Twice the average drop, because each point falls by 0 to step. An exit at 4000 m with 1500
    // points gives 800000 / 1500 = 533 cm, on average about 266 cm a point and close to 4000 m in
    // all. The last point is only near the ground, not exactly on it. With no points, max avoids a
    // division by zero and the loop adds nothing.
    const int step = 2 * altitude / std::max(1, options.profilePoints);
    const int lat0 = random.Between(49000000, 54000000);
    const int lon0 = random.Between(14000000, 24000000);
    for (int i = 0; i < options.profilePoints; ++i) {
        altitude -= random.Between(0, step);
        // Four points to the second, so 1500 points end at 374.75.
        const double t = i / 4.0;
        if (gps) {
            profile.AddWaypoint(altitude / 100.0, t, (lat0 + i) / 1e6, (lon0 - i) / 1e6);
        } else {
            profile.AddWaypoint(altitude / 100.0, t);
        }
    }
    profile.AddAnnotation({static_cast<double>(jump.GetFallrate().GetExit()), 0.0, u"Exit"});
    profile.AddAnnotation({static_cast<double>(jump.GetFallrate().GetOpen()), 58.5, u"\u00d6ffnung"});
    profile.SetApply(random.Percent(50));
    for (int layer = 0; layer < 4; ++layer) {
        // The braces fix the order of the two draws, left to right. The layers lie at 0, 1000,
        // 2000 and 3000.
        profile.AddWind({random.Between(-180, 359), random.Decimal(0, 2500), 1000 * layer});
    }
}

SignatureLines MakeInk(CRandom& random, const GeneratorOptions& options)
{
    SignatureLines lines;
    // Declared outside the loop, so each line goes on from where the previous one ended, while y
    // starts afresh for every line.
    int x = random.Between(5, 40);
    for (int l = 0; l < options.inkLines; ++l) {
        SignatureLine line;
        int y = random.Between(20, 80);
        for (int p = 0; p < options.inkPoints; ++p) {
            // x never moves back and stops at 239; y wanders by up to 4 and is held within 0 to
            // 119. All ink thus stays inside a field of 240 by 120.
            x = std::min(x + random.Between(0, 3), 239);
            y = std::max(0, std::min(y + random.Between(-4, 4), 119));
            line.push_back({x, y});
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// day is both input and output: it holds the previous jump's day and is moved on for the next
// call. The caller owns the returned jump.
std::unique_ptr<CJump> MakeJump(CRandom& random, const GeneratorOptions& options, int number, COleDateTime& day)
{
    // The day only moves forward, and in 70 of 100 cases stays, so several jumps in a row usually
    // share a date.
    if (random.Percent(30)) {
        day = day + COleDateTimeSpan(random.Between(1, 5), 0, 0, 0);
    }
    // 30 December 1899 is day zero of an OLE date, which leaves only the time of day in the value.
    const COleDateTime time(1899, 12, 30, random.Between(8, 19), random.Between(0, 59), 0);
    CDateTimeTz date(day, &time);
    date.Set(date.GetValue(), static_cast<std::int16_t>(random.Percent(70) ? 120 : 60));

    const bool imported = random.Percent(options.importPercent);
    FallrateKind kind = FallrateKind::Import;
    if (!imported) {
        const int roll = random.Between(0, 99);
        // The bounds are cumulative: 0 to 54 is Standard, 55 to 64 Vertical, 65 to 74 Custom and
        // the remaining 25 Manual. Imported jumps skip this draw.
        kind = roll < 55   ? FallrateKind::Standard
               : roll < 65 ? FallrateKind::Vertical
               : roll < 75 ? FallrateKind::Custom
                           : FallrateKind::Manual;
    }
    const int exit = 50 * random.Between(20, 90);
    // Keeps the opening at least 50 below the exit: an exit at 1000 with a drawn opening of 1500
    // gives 950.
    const int open = std::min(exit - 50, 50 * random.Between(14, 30));
    const bool windy = random.Percent(60);
    const int rig = random.Percent(80) ? random.Between(1, 3) : 0;
    const bool isSigned = random.Percent(options.signedPercent);
    const std::u16string note = random.Percent(20) ? random.Pick(kNotes) : u"";

    // Drawn one by one, so the sequence does not depend on the order arguments are evaluated in.
    const int ffTime = random.Between(10, 80);
    const double vMax = random.Decimal(4500, 7500);
    const double vAvg = random.Decimal(4000, 6000);
    const int windDirection = windy ? random.Between(0, 359) : 0;
    const double windSpeed = windy ? random.Decimal(10, 1200) : 0.0;
    // The second draw happens only when no rig was chosen, so about one jump in ten gets this
    // text.
    const std::u16string description = rig == 0 && random.Percent(50) ? u"Borrowed rig \u2013 Sabre 170" : u"";
    const std::u16string malfunction = random.Percent(3) ? u"Line twist" : u"";
    const std::u16string place = random.Pick(kPlaces);
    const std::u16string aircraft = random.Pick(kAircraft);
    const std::u16string type = random.Pick(kTypes);
    const std::u16string landing = random.Pick(kLandings);
    const int size = random.Percent(10) ? random.Between(1, 20) : 0;
    const int points = random.Percent(10) ? random.Between(1, 30) : 0;
    const std::u16string team = random.Percent(25) ? random.Pick(kTeams) : u"";
    const std::u16string signer = isSigned ? random.Pick(kSigners) : u"";
    const SignatureLines ink = isSigned ? MakeInk(random, options) : SignatureLines();

    auto jump = std::make_unique<CJump>(number, date, COleDateTime::GetCurrentUtcTime());
    // Designated initialisers must follow the order in which the fields are declared, and a field
    // left out silently takes its default.
    jump->Set({.number = number,
               .date = day,
               .timeOfDay = time,
               .kind = kind,
               .exit = exit,
               .open = open,
               .ffTime = ffTime,
               .vMax = vMax,
               .vAvg = vAvg,
               .windDirection = windDirection,
               .windSpeed = windSpeed,
               .rigNumber = rig,
               .equipmentDescription = description,
               .malfunction = malfunction,
               .place = place,
               .aircraft = aircraft,
               .type = type,
               .landing = landing,
               .size = size,
               .points = points,
               .team = team,
               .noteText = note,
               .signer = signer,
               .signatureLines = ink});
    if (imported) {
        // Exit and opening go in before AddProfile, which builds the altitude curve from them.
        CJumpFallrate& fallrate = jump->GetFallrate();
        fallrate.SetExit(exit);
        fallrate.SetOpen(open);
        fallrate.SetFfTime(random.Between(30, 75));
        fallrate.SetCpTime(random.Between(120, 300));
        fallrate.SetVMax(random.Decimal(5000, 7000));
        fallrate.SetVAvg(random.Decimal(4000, 5500));
        AddProfile(*jump, random, options);
        // The letter repeats every 26 jumps: number 1 gives B, 25 gives Z, 26 gives A and 27 gives
        // B again, so jumps share file names.
        const std::u16string stem = u"Jump" + std::u16string(1, static_cast<char16_t>(u'A' + number % 26));
        jump->GetImage().Set(u"Pics\\" + stem + u".jpg", u"Pics\\" + stem + u"_t.jpg");
        jump->GetVideo().Set(u"Video\\" + stem + u".avi", random.Decimal(0, 1000));
        if (random.Percent(50)) {
            // The integer division cuts to whole thousands, so 3850 reads as 3000 m. One digit is
            // enough because exit is at most 4500.
            jump->SetNote(u"<p style=\"margin: 0\"><b>Exit</b> at " + std::u16string(1, u'0' + exit / 1000) +
                          u"000 m</p><p style=\"margin: 0\"><i>N\u00f6</i></p>");
        }
    }
    return jump;
}

} // namespace

void GenerateLogbook(CLogbook& book, const GeneratorOptions& options)
{
    book.Replace(CLogbookContent());
    CRandom random(options.seed);
    AddSettings(book, random);
    COleDateTime day(2005, 4, 1, 0, 0, 0);
    std::vector<std::unique_ptr<CJump>> jumps;
    // A negative count would turn into a huge size here; the loop below simply does not run for
    // it.
    jumps.reserve(static_cast<std::size_t>(std::max(0, options.jumps)));
    for (int i = 0; i < options.jumps; ++i) {
        jumps.push_back(MakeJump(random, options, i + 1, day));
    }
    book.AddJumps(std::move(jumps));
}
