/*
 * Flattens a log book into lines of the form label=value and finds the first line where two such
 * texts part. Dump walks settings, rigs and jumps in a fixed order through one CDump, whose
 * overloads format each kind of value and append it to a shared stream. FirstDifference then reads
 * two dumps in step, so both must come from the same walk for a line number to mean the same
 * place.
 */
#pragma once

// Every value of a log book as text, so that two books, or one book before and after a change,
// compare with a readable difference.

#include "model/logbook.h"
#include "platform/core/textconv.h"

#include <cstdio>
#include <sstream>
#include <string>

namespace bookdump
{

// Every value of a log book as text, so that two books compare with a readable difference.
class CDump
{
public:
    std::string Take() { return m_out.str(); }

    // Returns the object itself, as the other overloads do, so that calls chain. A text with line
    // breaks takes several lines of the dump, so line numbers count lines and not values.
    CDump& operator()(const char* label, const std::u16string& text)
    {
        m_out << label << '=' << platform::Utf16ToUtf8(text) << '\n';
        return *this;
    }
    CDump& operator()(const char* label, double value)
    {
        // 17 significant digits tell any two different finite doubles apart: 0.1 becomes
        // 0.10000000000000001. The longest such number, with sign, point and exponent, has 24
        // characters and fits the buffer.
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "%.17g", value);
        m_out << label << '=' << buffer << '\n';
        return *this;
    }
    CDump& operator()(const char* label, int value)
    {
        m_out << label << '=' << value << '\n';
        return *this;
    }
    // Writes two lines, because the day number alone would make a null or invalid date look like a
    // valid one with the same number.
    CDump& operator()(const char* label, const COleDateTime& value)
    {
        (*this)(label, value.GetDays());
        return (*this)("status", static_cast<int>(value.GetStatus()));
    }

private:
    std::ostringstream m_out;
};

inline std::string Dump(const CLogbook& book)
{
    CDump d;
    const CLogSettings& s = book.GetSettings();
    d("previousJumps", s.GetPreviousJumps())("previousDelay", s.GetPreviousDelay());
    d("expiry", s.GetMembership().GetExpirationDate())("memberAlarm", s.GetMembership().GetAlarmDays());
    d("licenses", s.GetLicensesText())("ratings", s.GetRatingsText())("awards", s.GetAwardsText());
    for (int i = 0; i < CLogSettings::FallrateCount; ++i) {
        d("speed", s.GetFallrateSpeed(i));
    }
    // The cast relies on the keywords being numbered from 0 without gaps up to KeywordCount.
    for (int i = 0; i < CLogSettings::KeywordCount; ++i) {
        d("keyword", s.GetKeyword(static_cast<CLogSettings::Keyword>(i)));
    }
    const CEquipmentList& rigs = s.GetEquipments();
    d("rigAlarm", rigs.GetAlarmDays())("cycle", rigs.GetInspectionCycle());
    for (const CEquipment& r : rigs.GetRigs()) {
        d("rig", r.GetNumber())("active", r.IsActive() ? 1 : 0)("prev", r.GetPreviousJumps());
        d("harness", r.GetHarness())("hs", r.GetHarnessSerial())("main", r.GetMainCanopy())("ms", r.GetMainSize());
        d("mser", r.GetMainSerial())("res", r.GetReserveCanopy())("rs", r.GetReserveSize());
        d("rser", r.GetReserveSerial())("aad", r.GetAad())("aser", r.GetAadSerial());
        d("inspection", r.GetInspectionDate());
    }
    // Jumps are written in the order the book holds them, so the same jumps in another order count
    // as a difference.
    for (const CJump* j : book.GetJumps()) {
        // Value and offset of the date go on separate lines, so a change of the offset alone shows
        // up.
        d("jump", j->GetNumber())("date", j->GetDateTime().GetValue())("offset", j->GetDateTime().GetOffset());
        d("mod", j->GetModified())("dz", j->GetPlace())("ac", j->GetAircraft())("type", j->GetType());
        const CJumpFallrate& f = j->GetFallrate();
        d("kind", static_cast<int>(f.GetKind()))("exit", f.GetExit())("open", f.GetOpen());
        d("ff", f.GetFfTime())("cp", f.GetCpTime())("vMax", f.GetVMax())("vAvg", f.GetVAvg());
        d("windDir", j->GetWind().GetDirection())("windSpeed", j->GetWind().GetSpeed());
        d("landing", j->GetLanding())("eqKind", static_cast<int>(j->GetEquipment().GetKind()));
        d("eqRig", j->GetEquipment().GetRigNumber())("eqText", j->GetEquipment().GetDescription());
        d("size", j->GetSize())("points", j->GetPoints())("team", j->GetTeam())("malf", j->GetMalfunction());
        d("image", j->GetImage().GetName())("thumb", j->GetImage().GetThumbnail());
        d("video", j->GetVideo().GetName())("videoOffset", j->GetVideo().GetOffset())("note", j->GetNote());
        const CProfile& p = j->GetProfile();
        d("profile", static_cast<int>(p.GetType()))("qne", p.GetQne())("apply", p.GetApply() ? 1 : 0);
        // Plain points, GPS points and annotations share the labels a and t. The lines that
        // follow, lat and lon or txt, tell them apart.
        for (const CProfilePoint& w : p.GetWaypoints()) {
            d("a", w.a)("t", w.t);
        }
        for (const CGpsProfilePoint& w : p.GetGpsWaypoints()) {
            d("a", w.a)("t", w.t)("lat", w.lat)("lon", w.lon);
        }
        for (const CProfileAnnotation& a : p.GetAnnotations()) {
            d("a", a.a)("t", a.t)("txt", a.txt);
        }
        for (const CProfileWind& w : p.GetWinds()) {
            d("dir", w.direction)("speed", w.speed)("alt", w.altitude);
        }
        d("signer", j->GetSignature().GetName())("signerId", j->GetSignature().GetId());
        for (const SignatureLine& line : j->GetSignature().GetLines()) {
            // The number of points marks where each stroke begins. Without it, strokes of 2 and 3
            // points would read the same as one stroke of 5.
            d("line", static_cast<int>(line.size()));
            for (const CSignaturePoint& pt : line) {
                d("x", pt.x)("y", pt.y);
            }
        }
    }
    return d.Take();
}

// Empty when both dumps are equal; otherwise the first line that differs, with its number, so
// that a failure stays readable for books of thousands of jumps.
inline std::string FirstDifference(const std::string& left, const std::string& right)
{
    std::istringstream a(left);
    std::istringstream b(right);
    std::string lineA;
    std::string lineB;
    for (int number = 1;; ++number) {
        // Both sides are read before anything is compared, so neither stream runs ahead of the
        // other.
        const bool moreA = static_cast<bool>(std::getline(a, lineA));
        const bool moreB = static_cast<bool>(std::getline(b, lineB));
        if (!moreA && !moreB) {
            return {};
        }
        if (moreA != moreB || lineA != lineB) {
            return "line " + std::to_string(number) + ": " + (moreA ? lineA : "<end>") + " | " +
                   (moreB ? lineB : "<end>");
        }
    }
}

} // namespace bookdump
