/*
 * Merges two copies of a log book that both started from a common base. Jumps are compared as the
 * text they would be written as, so a difference counts only when it would show there. PlanMerge
 * pairs the jumps of both copies with the base, takes what one side alone changed and records a
 * conflict where both did. The caller then sets the choices, BuildMerge turns the plan into jumps
 * and settings, and ApplyMerge hands them to the book. Two books without a base get one from
 * CommonBase. The plan keeps plain pointers into the base, so the base has to outlive it.
 */
#include "model/bookmerge.h"

#include "model/logbook.h"
#include "model/schema.h"
#include "values/numbers.h"
#include "xml/xmlsink.h"
#include "xml/xmlwriter.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

namespace el = schema::element;

// The fields of a jump that a merge takes one by one, each written as the file writes it, so that
// two values are equal exactly when the file would hold the same.
struct CJumpFields
{
    // The order matters. Number stands first so that BodyText can leave it out by starting at
    // DateTime, and Signature last so that the check of a signed jump can stop before it. The
    // values are also bit positions in the 32-bit fromTheirs mask of an entry, which limits how
    // many fields there can be.
    enum Field : int
    {
        Number,
        DateTime,
        Place,
        Aircraft,
        Type,
        Fallrate,
        Wind,
        Landing,
        Equipment,
        Size,
        Points,
        Team,
        Malfunction,
        Note,
        Image,
        Video,
        Profile,
        Signature,
        Count
    };

    // The field must lie between 0 and Count - 1. The -1 that marks a conflict about a whole jump
    // must not be passed here.
    static const char* Name(int field)
    {
        // In the order of Field. The array size is fixed by Count, so a name left out here
        // compiles but leaves a null pointer at the end.
        static constexpr const char* kNames[Count] = {
            "number", "date",   "place", "aircraft",    "type", "fallrate", "wind",  "landing", "equipment",
            "size",   "points", "team",  "malfunction", "note", "image",    "video", "profile", "signature"};
        return kNames[field];
    }

    // Writes one field as an element of its own. A field added to the enum needs a case both here
    // and in Take: without one here it writes nothing, looks alike in all jumps, and its changes
    // go unnoticed.
    static void Write(const CJump& jump, int field, CXmlWriter& writer)
    {
        const CJumpContent& c = jump.m_content;
        switch (field) {
        case Number:
            writer.WriteElement("n", IntToText(c.number, true));
            break;
        case DateTime:
            writer.WriteElement("ts", FormatIsoDateTime(c.date));
            break;
        case Place:
            writer.WriteElement(el::dz, c.place);
            break;
        case Aircraft:
            writer.WriteElement(el::ac, c.aircraft);
            break;
        case Type:
            writer.WriteElement(el::type, c.type);
            break;
        case Fallrate:
            c.fallrate.Write(writer);
            break;
        case Wind:
            c.wind.Write(writer);
            break;
        case Landing:
            writer.WriteElement(el::landing, c.landing);
            break;
        case Equipment:
            c.equipment.Write(writer);
            break;
        case Size:
            writer.WriteElement(el::size, IntToText(c.size, false));
            break;
        case Points:
            writer.WriteElement(el::points, IntToText(c.points, false));
            break;
        case Team:
            writer.WriteElement(el::team, c.team);
            break;
        case Malfunction:
            writer.WriteElement(el::malfunction, c.malfunction);
            break;
        case Note:
            writer.WriteElement(el::note, c.note);
            break;
        case Image:
            jump.GetImage().Write(writer);
            break;
        case Video:
            jump.GetVideo().Write(writer);
            break;
        case Profile:
            jump.GetProfile().Write(writer);
            break;
        case Signature:
            // An unsigned jump writes nothing, so its signature text is empty and differs from
            // that of a signed one.
            if (jump.IsSigned()) {
                jump.GetSignature().Write(writer);
            }
            break;
        default:
            break;
        }
    }

    // Gives to the value that from holds for field.
    static void Take(CJump& to, const CJump& from, int field)
    {
        // The modification time is no field and is not copied here; BuildMerge works it out once
        // all fields are taken.
        CJumpContent& t = to.m_content;
        const CJumpContent& f = from.m_content;
        switch (field) {
        case Number:
            t.number = f.number;
            break;
        case DateTime:
            t.date = f.date;
            break;
        case Place:
            t.place = f.place;
            break;
        case Aircraft:
            t.aircraft = f.aircraft;
            break;
        case Type:
            t.type = f.type;
            break;
        case Fallrate:
            t.fallrate = f.fallrate;
            break;
        case Wind:
            t.wind = f.wind;
            break;
        case Landing:
            t.landing = f.landing;
            break;
        case Equipment:
            t.equipment = f.equipment;
            break;
        case Size:
            t.size = f.size;
            break;
        case Points:
            t.points = f.points;
            break;
        case Team:
            t.team = f.team;
            break;
        case Malfunction:
            t.malfunction = f.malfunction;
            break;
        case Note:
            t.note = f.note;
            break;
        case Image:
            to.GetImage() = from.GetImage();
            break;
        case Video:
            to.GetVideo() = from.GetVideo();
            break;
        case Profile:
            to.GetProfile() = from.GetProfile();
            break;
        case Signature:
            to.GetSignature() = from.GetSignature();
            break;
        default:
            break;
        }
    }

    // Like SetNumber, called only on a jump BuildMerge has just copied. The jumps of the source
    // books are held by shared pointers, so a change to one of them would show in its book.
    static void SetModified(CJump& jump, const COleDateTime& modified) { jump.m_content.modified = modified; }
    static void SetNumber(CJump& jump, int number) { jump.m_content.number = number; }
};

namespace
{

using Field = CJumpFields::Field;

// Runs write against a writer that puts its output into a string. The string is declared before
// the writer, so it outlives the writer and its sink, and it is read only after Close.
template <typename Write> std::string Fragment(Write write)
{
    std::string bytes;
    CXmlWriter writer(CXmlWriter::PlainFile);
    writer.Open(CreateMemorySink(bytes), false);
    write(writer);
    writer.Close();
    return bytes;
}

std::string FieldText(const CJump& jump, int field)
{
    return Fragment([&](CXmlWriter& writer) { CJumpFields::Write(jump, field, writer); });
}

// Everything of the jump but its number and modification time.
std::string BodyText(const CJump& jump)
{
    // Relies on Number being the first field. Two jumps with equal text here differ at most in
    // number and modification time, which is how a renumbered jump, or one that both sides added,
    // is recognized.
    return Fragment([&](CXmlWriter& writer) {
        for (int field = Field::DateTime; field < Field::Count; ++field) {
            CJumpFields::Write(jump, field, writer);
        }
    });
}

// The jump as its own Write puts it out. It decides whether a jump changed at all, and serves as
// the text of a conflict about a whole jump.
std::string JumpText(const CJump& jump)
{
    return Fragment([&](CXmlWriter& writer) { jump.Write(writer); });
}

// The pointers are compared first because a base made by CommonBase holds the very jump objects of
// ours, and then no text has to be written.
bool SameJump(const CJump& a, const CJump& b)
{
    return &a == &b || JumpText(a) == JumpText(b);
}

// What is known of one jump of a copy while matching.
struct Key
{
    std::size_t body = 0; // hash of BodyText
    std::size_t full = 0; // body, number and modification time
    std::u16string numberAndTime;
};

// The key at index i belongs to the jump at index i, and the callers rely on that. The two hashes
// only narrow the search: jumps with equal hashes are still compared by their text.
std::vector<Key> KeysOf(const CLogbookContent::JumpStore& jumps)
{
    std::vector<Key> keys(jumps.size());
    const std::hash<std::string> hashText;
    const std::hash<std::u16string> hashText16;
    for (std::size_t i = 0; i < jumps.size(); ++i) {
        const CJump& jump = *jumps[i];
        Key& key = keys[i];
        key.body = hashText(BodyText(jump));
        key.numberAndTime = IntToText(jump.GetNumber(), true) + u"@" + FormatIsoDateTime(jump.GetDateTime());
        // The second hash is multiplied before the XOR so that the two are mixed unevenly. Number,
        // time and modification time all go in, so a jump that was merely saved again with a new
        // modification time misses the exact round and is found by number and time.
        key.full =
            key.body ^ (hashText16(key.numberAndTime + FormatIsoUtc(jump.GetModified())) * 0x9e3779b97f4a7c15ULL);
    }
    return keys;
}

// The largest value of the type, which cannot be an index into a list of jumps.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// For each jump of side, the jump of base it is (kNone for a jump added on side): unchanged jumps
// exactly, then by number with date and time, then by everything but the number (a renumbering),
// then the closest jump of the same day that shares most of its fields.
std::vector<std::size_t> MatchJumps(const CLogbookContent::JumpStore& base, const std::vector<Key>& baseKeys,
                                    const CLogbookContent::JumpStore& side, const std::vector<Key>& sideKeys)
{
    // Indexed by the jumps of side, while taken is indexed by those of base. A base jump is given
    // away once at most, so two jumps of side never share a partner.
    std::vector<std::size_t> match(side.size(), kNone);
    std::vector<bool> taken(base.size(), false);

    // One round of matching over what earlier rounds left open. The function keyOf picks the part
    // of the key to look up, and same confirms a candidate, which is needed where the key is only
    // a hash.
    const auto pass = [&](auto keyOf, auto same) {
        // The call inside decltype is not evaluated, so an empty baseKeys does no harm here.
        std::unordered_multimap<std::decay_t<decltype(keyOf(baseKeys[0]))>, std::size_t> byKey;
        for (std::size_t b = 0; b < base.size(); ++b) {
            if (!taken[b]) {
                byKey.emplace(keyOf(baseKeys[b]), b);
            }
        }
        for (std::size_t s = 0; s < side.size(); ++s) {
            if (match[s] != kNone) {
                continue;
            }
            auto [at, end] = byKey.equal_range(keyOf(sideKeys[s]));
            for (; at != end; ++at) {
                const std::size_t b = at->second;
                if (!taken[b] && same(*base[b], *side[s])) {
                    match[s] = b;
                    taken[b] = true;
                    // The erased iterator is no longer valid, so the loop has to end right here.
                    byKey.erase(at);
                    break;
                }
            }
        }
    };
    if (base.empty() || side.empty()) {
        return match;
    }
    // The strictest round comes first, so that an unchanged jump gets its own base jump before a
    // looser rule can give that one away. If two base jumps share number and time, for instance,
    // an unchanged copy of the second is paired with the second.
    pass([](const Key& k) { return k.full; }, [](const CJump& a, const CJump& b) { return SameJump(a, b); });
    // The key is the full text of number and time, not a hash, so equal keys need no further
    // check.
    pass([](const Key& k) { return k.numberAndTime; }, [](const CJump&, const CJump&) { return true; });
    pass([](const Key& k) { return k.body; },
         [](const CJump& a, const CJump& b) { return &a == &b || BodyText(a) == BodyText(b); });

    // The rest: the jump of the same day with most fields alike, and more than half of them.
    std::multimap<double, std::size_t> byDay;
    for (std::size_t b = 0; b < base.size(); ++b) {
        if (!taken[b]) {
            byDay.emplace(base[b]->GetDate().GetDays(), b);
        }
    }
    for (std::size_t s = 0; s < side.size() && !byDay.empty(); ++s) {
        if (match[s] != kNone) {
            continue;
        }
        // Written once for each jump of side, since every base jump of that day is compared with
        // the same texts.
        std::vector<std::string> sideFields;
        for (int field = 0; field < Field::Count; ++field) {
            sideFields.push_back(FieldText(*side[s], field));
        }
        // With 18 fields this starts at 9, and a candidate must beat it, so at least 10 fields
        // have to be alike. Fields empty on both sides count as alike. Between two candidates with
        // 12 each, the first one found stays.
        int best = Field::Count / 2;
        auto bestAt = byDay.end();
        auto [at, end] = byDay.equal_range(side[s]->GetDate().GetDays());
        for (; at != end; ++at) {
            int alike = 0;
            for (int field = 0; field < Field::Count; ++field) {
                alike += FieldText(*base[at->second], field) == sideFields[static_cast<std::size_t>(field)] ? 1 : 0;
            }
            if (alike > best) {
                best = alike;
                bestAt = at;
            }
        }
        // With no candidate above half, the jump stays at kNone and counts as added on this side.
        if (bestAt != byDay.end()) {
            match[s] = bestAt->second;
            taken[bestAt->second] = true;
            byDay.erase(bestAt);
        }
    }
    return match;
}

// Gives UTF-16 text as the bytes of one written element. The element is part of the result, so it
// is meant for comparing and for conflict texts, not for storing back.
std::string Utf8(std::u16string_view text)
{
    return Fragment([&](CXmlWriter& writer) { writer.WriteElement("v", text); });
}

// ---- settings, field by field

enum Setting : int
{
    PreviousJumps,
    PreviousDelay,
    CustomSpeed,
    Membership,
    Licenses,
    Ratings,
    Awards,
    RigAlarms,
    FirstRig // one for each position in the equipment list
};

// Values from FirstRig on stand for positions in the rig list, shown counted from 1. FirstRig is
// 8, so setting 10 is the rig at index 2 and is called "rig 3".
std::string SettingName(int setting)
{
    static constexpr const char* kNames[FirstRig] = {"previous jumps", "previous delay", "custom speed", "membership",
                                                     "licenses",       "ratings",        "awards",       "rig alarms"};
    return setting < FirstRig ? kNames[setting] : "rig " + std::to_string(setting - FirstRig + 1);
}

// The text by which a setting is compared, and which a conflict shows.
std::string SettingText(const CLogSettings& settings, int setting)
{
    switch (setting) {
    case PreviousJumps:
        return std::to_string(settings.GetPreviousJumps());
    case PreviousDelay:
        return std::to_string(settings.GetPreviousDelay());
    case CustomSpeed:
        return Fragment([&](CXmlWriter& w) { w.WriteElement("v", DoubleToText(settings.GetFallrateSpeed(2), true)); });
    case Membership:
        return Fragment([&](CXmlWriter& w) { settings.GetMembership().Write(w); });
    case Licenses:
        return Utf8(settings.GetLicensesText());
    case Ratings:
        return Utf8(settings.GetRatingsText());
    case Awards:
        return Utf8(settings.GetAwardsText());
    case RigAlarms:
        return std::to_string(settings.GetEquipments().GetAlarmDays()) + " " +
               std::to_string(settings.GetEquipments().GetInspectionCycle());
    default: {
        const auto& rigs = settings.GetEquipments().GetRigs();
        const std::size_t at = static_cast<std::size_t>(setting - FirstRig);
        // A position past the end of the list gives an empty text, so a rig that only one copy has
        // differs from the missing one in the other.
        return at < rigs.size() ? Fragment([&](CXmlWriter& w) { rigs[at].Write(w); }) : std::string();
    }
    }
}

// A list merged as a set: what either side added is in, what either side removed is out.
std::vector<std::u16string> MergeList(const std::vector<std::u16string>& base, const std::vector<std::u16string>& ours,
                                      const std::vector<std::u16string>& theirs)
{
    // Entries of ours keep their order, and the additions of theirs follow. With base A, B, ours
    // A, B, C and theirs B, D the result is B, C, D: A was removed by theirs, C was added by ours
    // and D by theirs. An entry that ours removed stays out, because it is in the base.
    const std::set<std::u16string> inBase(base.begin(), base.end());
    const std::set<std::u16string> inTheirs(theirs.begin(), theirs.end());
    std::vector<std::u16string> merged;
    for (const std::u16string& entry : ours) {
        if (inTheirs.contains(entry) || !inBase.contains(entry)) {
            merged.push_back(entry);
        }
    }
    const std::set<std::u16string> inOurs(ours.begin(), ours.end());
    for (const std::u16string& entry : theirs) {
        if (!inOurs.contains(entry) && !inBase.contains(entry)) {
            merged.push_back(entry);
        }
    }
    return merged;
}

// Sets setting of to as from holds it; the lists take merged instead.
void TakeSetting(CLogSettings& to, const CLogSettings& from, int setting, const CLogSettings* base = nullptr)
{
    // The setters used here take several values at once, so the values that are not meant to
    // change are read from the target and passed back in.
    switch (setting) {
    case PreviousJumps:
        to.SetPreferences(to.GetFallrateSpeed(2), from.GetPreviousJumps(), to.GetPreviousDelay());
        break;
    case PreviousDelay:
        to.SetPreferences(to.GetFallrateSpeed(2), to.GetPreviousJumps(), from.GetPreviousDelay());
        break;
    case CustomSpeed:
        to.SetPreferences(from.GetFallrateSpeed(2), to.GetPreviousJumps(), to.GetPreviousDelay());
        break;
    case Membership:
        to.GetMembership() = from.GetMembership();
        break;
    case Licenses:
    case Ratings:
    case Awards: {
        const auto list = [setting](const CLogSettings& s) -> const std::vector<std::u16string>& {
            return setting == Licenses ? s.GetLicenses() : setting == Ratings ? s.GetRatings() : s.GetAwards();
        };
        // With a base the three lists are merged as sets; without one the list of from replaces
        // that of the target.
        const std::vector<std::u16string> merged = base ? MergeList(list(*base), list(to), list(from)) : list(from);
        const CMembership& m = to.GetMembership();
        to.SetProfile(m.HasExpiry(), m.GetExpirationDate(), m.IsAlarmOn(), m.GetAlarmDays(),
                      setting == Licenses ? merged : to.GetLicenses(), setting == Ratings ? merged : to.GetRatings(),
                      setting == Awards ? merged : to.GetAwards());
        break;
    }
    case RigAlarms: {
        const CEquipmentList& f = from.GetEquipments();
        CEquipmentList& t = to.GetEquipments();
        // Takes the alarm values of from but hands back the target's own rigs, since each rig is a
        // setting of its own.
        t.Set(f.AreAlarmsOn(), f.GetAlarmDays(), f.GetInspectionCycle(), t.GetRigs());
        break;
    }
    default: {
        const std::size_t at = static_cast<std::size_t>(setting - FirstRig);
        CEquipmentList& t = to.GetEquipments();
        // Works on a copy, because the list can only be handed back whole through Set.
        std::vector<CEquipment> rigs = t.GetRigs();
        const auto& fromRigs = from.GetEquipments().GetRigs();
        if (at < fromRigs.size()) {
            if (at < rigs.size()) {
                rigs[at] = fromRigs[at];
            } else {
                rigs.push_back(fromRigs[at]);
            }
        } else if (at < rigs.size()) {
            rigs.erase(rigs.begin() + static_cast<std::ptrdiff_t>(at));
        }
        t.Set(t.AreAlarmsOn(), t.GetAlarmDays(), t.GetInspectionCycle(), rigs);
        break;
    }
    }
}

// Counts up to the longest rig list of the three, so that a rig only one copy has is visited too.
// Lists of 2, 3 and 2 rigs give 8 + 3 = 11 settings.
int SettingCount(const CLogSettings& base, const CLogSettings& ours, const CLogSettings& theirs)
{
    const std::size_t rigs = std::max({base.GetEquipments().GetRigs().size(), ours.GetEquipments().GetRigs().size(),
                                       theirs.GetEquipments().GetRigs().size()});
    return FirstRig + static_cast<int>(rigs);
}

} // namespace

bool CBookMerge::HasUndecided() const
{
    return std::any_of(conflicts.begin(), conflicts.end(),
                       [](const CMergeConflict& c) { return c.choice == MergeChoice::Undecided; });
}

// Choices already made stay as they are, so a caller can settle single conflicts first and the
// rest in one go.
void CBookMerge::DecideAll(MergeChoice choice)
{
    for (CMergeConflict& conflict : conflicts) {
        if (conflict.choice == MergeChoice::Undecided) {
            conflict.choice = choice;
        }
    }
}

// Changes none of the three copies. Entries come in this order: the jumps of ours, then those ours
// deleted but theirs changed, then those theirs added. BuildMerge sorts by number later, and this
// order decides between jumps with equal numbers.
CBookMerge PlanMerge(const CLogbookContent& base, const CLogbookContent& ours, const CLogbookContent& theirs)
{
    CBookMerge plan;
    const std::vector<Key> baseKeys = KeysOf(base.jumps);
    const std::vector<Key> ourKeys = KeysOf(ours.jumps);
    const std::vector<Key> theirKeys = KeysOf(theirs.jumps);
    const std::vector<std::size_t> ourMatch = MatchJumps(base.jumps, baseKeys, ours.jumps, ourKeys);
    const std::vector<std::size_t> theirMatch = MatchJumps(base.jumps, baseKeys, theirs.jumps, theirKeys);

    std::vector<const CJump*> ourOf(base.jumps.size(), nullptr);
    std::vector<std::shared_ptr<CJump>> theirOf(base.jumps.size());
    for (std::size_t i = 0; i < ourMatch.size(); ++i) {
        if (ourMatch[i] != kNone) {
            ourOf[ourMatch[i]] = ours.jumps[i].get();
        }
    }
    // Turns the match around, so that a base jump leads to the jump theirs made of it. A null
    // pointer means that theirs deleted it.
    for (std::size_t i = 0; i < theirMatch.size(); ++i) {
        if (theirMatch[i] != kNone) {
            theirOf[theirMatch[i]] = theirs.jumps[i];
        }
    }

    // Records a conflict and returns its index. Entries keep the index rather than a pointer
    // because the vector may move its elements as it grows. A side without a jump is given as
    // number 0, and a conflict about a setting has 0 on both sides.
    const auto conflict = [&plan](const CJump* o, const CJump* t, std::string field, std::string ov, std::string tv) {
        plan.conflicts.push_back({o ? o->GetNumber() : 0, t ? t->GetNumber() : 0, std::move(field), std::move(ov),
                                  std::move(tv), MergeChoice::Undecided});
        return plan.conflicts.size() - 1;
    };

    // The jumps of ours in their order, each with what theirs made of it.
    std::vector<bool> placed(base.jumps.size(), false);
    for (std::size_t i = 0; i < ours.jumps.size(); ++i) {
        CBookMerge::Entry entry;
        entry.ours = ours.jumps[i];
        // Added by ours: the entry has neither base nor theirs, and BuildMerge keeps the jump as
        // it is.
        if (ourMatch[i] == kNone) {
            plan.entries.push_back(std::move(entry));
            continue;
        }
        const std::size_t b = ourMatch[i];
        placed[b] = true;
        entry.base = base.jumps[b].get();
        entry.theirs = theirOf[b];
        const CJump& o = *entry.ours;
        const CJump& bj = *entry.base;
        if (!entry.theirs) {
            // Deleted by theirs: gone when ours left it as it was.
            if (!SameJump(o, bj)) {
                // Field -1 marks a conflict about the whole jump, which BuildMerge looks for in
                // the first open item. The entry's theirs is null here, so choosing theirs drops
                // the jump.
                entry.open.emplace_back(-1, conflict(&o, nullptr, "deleted", JumpText(o), std::string()));
                plan.entries.push_back(std::move(entry));
            }
            continue;
        }
        const CJump& t = *entry.theirs;
        if (&t == &bj || SameJump(t, bj)) {
            entry.theirs = nullptr; // nothing of theirs to take
            entry.base = nullptr;
            plan.entries.push_back(std::move(entry));
            continue;
        }
        // If either copy is signed, the jump is taken whole from one side. Merging field by field
        // could put a signature on a mix of two copies that nobody signed.
        if (o.IsSigned() || t.IsSigned()) {
            if (o.IsSigned() && t.IsSigned()) {
                if (!SameJump(o, t)) {
                    entry.open.emplace_back(-1, conflict(&o, &t, "signature", JumpText(o), JumpText(t)));
                } else {
                    // Both sides made the same change, so ours stands and there is nothing to ask.
                    entry.theirs = nullptr;
                }
            } else {
                // One side signed: the signed copy stands, and the other side's changes are refused.
                const CJump& kept = o.IsSigned() ? o : t;
                const CJump& other = o.IsSigned() ? t : o;
                for (int field = 0; field < Field::Signature; ++field) {
                    const std::string otherText = FieldText(other, field);
                    // A refusal is noted only where the other side really changed the field and
                    // the kept copy does not hold the same value anyway. With base 3, kept 3 and
                    // other 5 there is one; with kept 5 or other 3 there is none.
                    if (otherText != FieldText(bj, field) && otherText != FieldText(kept, field)) {
                        plan.refusals.push_back(
                            {kept.GetNumber(), CJumpFields::Name(field), FieldText(kept, field), otherText});
                    }
                }
                if (o.IsSigned()) {
                    entry.theirs = nullptr;
                } else {
                    // All 32 bits set means that theirs is taken as a whole. Single fields use
                    // only bits 0 to 17, so no combination of them can be mistaken for this.
                    entry.fromTheirs = ~std::uint32_t{0};
                }
            }
            plan.entries.push_back(std::move(entry));
            continue;
        }
        // The three-way rule for each field. If base and ours hold the same place and theirs
        // another, bit 2 is set and the place comes from theirs. If only ours changed it, nothing
        // is recorded and ours stays. If all three differ, it becomes a conflict.
        for (int field = 0; field < Field::Count; ++field) {
            const std::string ov = FieldText(o, field);
            const std::string tv = FieldText(t, field);
            if (ov == tv) {
                continue;
            }
            const std::string bv = FieldText(bj, field);
            if (ov == bv) {
                entry.fromTheirs |= 1u << field;
            } else if (tv != bv) {
                entry.open.emplace_back(field, conflict(&o, &t, CJumpFields::Name(field), ov, tv));
            }
        }
        plan.entries.push_back(std::move(entry));
    }

    // Jumps of the base ours deleted, that theirs changed.
    for (std::size_t b = 0; b < base.jumps.size(); ++b) {
        // Skipped are jumps that ours still has, jumps both sides deleted, and jumps theirs left
        // unchanged, where the deletion by ours simply stands.
        if (placed[b] || !theirOf[b] || SameJump(*theirOf[b], *base.jumps[b])) {
            continue;
        }
        CBookMerge::Entry entry;
        entry.base = base.jumps[b].get();
        entry.theirs = theirOf[b];
        // The entry has no jump of ours, so only the choice of theirs brings the jump back.
        entry.open.emplace_back(
            -1, conflict(nullptr, entry.theirs.get(), "deleted", std::string(), JumpText(*entry.theirs)));
        plan.entries.push_back(std::move(entry));
    }

    // Jumps theirs added; one that ours added just the same comes in once.
    std::unordered_multimap<std::size_t, const CJump*> oursAdded;
    // Jumps added by ours, found by the hash of their body. The number is left out, so the same
    // jump entered in both books under different numbers is still recognized, and it keeps the
    // number of ours.
    for (std::size_t i = 0; i < ours.jumps.size(); ++i) {
        if (ourMatch[i] == kNone) {
            oursAdded.emplace(ourKeys[i].body, ours.jumps[i].get());
        }
    }
    for (std::size_t i = 0; i < theirs.jumps.size(); ++i) {
        if (theirMatch[i] != kNone) {
            continue;
        }
        const CJump& t = *theirs.jumps[i];
        bool known = false;
        auto [at, end] = oursAdded.equal_range(theirKeys[i].body);
        for (; at != end; ++at) {
            if (BodyText(*at->second) == BodyText(t)) {
                known = true;
                // Each added jump of ours accounts for one of theirs only. If theirs added two
                // alike and ours one, the second of theirs still comes in.
                oursAdded.erase(at);
                break;
            }
        }
        if (!known) {
            CBookMerge::Entry entry;
            entry.theirs = theirs.jumps[i];
            plan.entries.push_back(std::move(entry));
        }
    }

    // The settings.
    plan.ourSettings = ours.settings;
    plan.theirSettings = theirs.settings;
    // Starts as a copy of ours; the loop below adds what can be taken from theirs without asking.
    plan.settings = ours.settings;
    const int settings = SettingCount(base.settings, ours.settings, theirs.settings);
    for (int setting = 0; setting < settings; ++setting) {
        const std::string ov = SettingText(ours.settings, setting);
        const std::string tv = SettingText(theirs.settings, setting);
        const std::string bv = SettingText(base.settings, setting);
        // Nothing to do when both copies agree or theirs left the setting as it was.
        if (ov == tv || tv == bv) {
            continue;
        }
        // The three lists never become a conflict: even when both sides changed one, the additions
        // and removals of both are combined.
        if (setting == Licenses || setting == Ratings || setting == Awards) {
            TakeSetting(plan.settings, theirs.settings, setting, &base.settings);
        } else if (ov == bv) {
            TakeSetting(plan.settings, theirs.settings, setting);
        } else {
            plan.openSettings.emplace_back(setting, conflict(nullptr, nullptr, SettingName(setting), ov, tv));
        }
    }
    return plan;
}

// Reads the plan without changing it, so it can run again after other choices are made. Only the
// choice of theirs has an effect; a conflict still undecided is treated like one decided for ours.
CMergedBook BuildMerge(const CBookMerge& plan)
{
    CMergedBook merged;
    merged.content.settings = plan.settings;
    for (const auto& [setting, index] : plan.openSettings) {
        if (plan.conflicts[index].choice == MergeChoice::Theirs) {
            TakeSetting(merged.content.settings, plan.theirSettings, setting);
        }
    }
    // More rigs in the result than in ours already means a change. Otherwise the loop compares
    // setting by setting and stops at the first difference; a rig missing from the result shows
    // there as an empty text.
    merged.settingsIn = SettingCount(plan.ourSettings, plan.ourSettings, merged.content.settings) !=
                        SettingCount(plan.ourSettings, plan.ourSettings, plan.ourSettings);
    for (int setting = 0;
         !merged.settingsIn && setting < SettingCount(plan.ourSettings, plan.ourSettings, merged.content.settings);
         ++setting) {
        merged.settingsIn = SettingText(plan.ourSettings, setting) != SettingText(merged.content.settings, setting);
    }

    // Each result jump, and whether its number is theirs (numbered after ours where it collides).
    std::vector<std::pair<std::shared_ptr<CJump>, bool>> result;
    result.reserve(plan.entries.size());
    const auto choiceOf = [&plan](std::size_t index) { return plan.conflicts[index].choice; };
    for (const CBookMerge::Entry& entry : plan.entries) {
        // A conflict about the whole jump is the only open item of its entry, so looking at the
        // first one is enough.
        if (!entry.open.empty() && entry.open.front().first == -1) {
            const bool theirs = choiceOf(entry.open.front().second) == MergeChoice::Theirs;
            const std::shared_ptr<CJump>& chosen = theirs ? entry.theirs : entry.ours;
            // The chosen side has deleted the jump. It counts as taken out only if ours had it.
            if (!chosen) {
                merged.jumpsOut += entry.ours ? 1 : 0;
                continue;
            }
            if (theirs) {
                entry.ours ? ++merged.changesIn : ++merged.jumpsIn;
            }
            // The number counts as coming from theirs only if ours had no such jump or had it
            // under another number. Otherwise the jump holds its place like any other of ours.
            result.emplace_back(chosen, theirs && (!entry.ours || entry.ours->GetNumber() != chosen->GetNumber()));
            continue;
        }
        if (!entry.ours) {
            result.emplace_back(entry.theirs, true);
            ++merged.jumpsIn;
            continue;
        }
        std::uint32_t fromTheirs = entry.fromTheirs;
        for (const auto& [field, index] : entry.open) {
            if (choiceOf(index) == MergeChoice::Theirs) {
                fromTheirs |= 1u << field;
            }
        }
        // Nothing comes from theirs, so the jump object of ours is passed on without a copy.
        if (!entry.theirs || fromTheirs == 0) {
            result.emplace_back(entry.ours, false);
            continue;
        }
        ++merged.changesIn;
        if (fromTheirs == ~std::uint32_t{0}) {
            result.emplace_back(entry.theirs, entry.theirs->GetNumber() != entry.ours->GetNumber());
            continue;
        }
        // The fields of theirs go into a copy, so that the jump in the book of ours stays as it
        // was.
        auto jump = std::make_shared<CJump>(*entry.ours);
        // Stays true while every field in which the two copies differ is taken from theirs, which
        // means that the result equals theirs.
        bool all = true;
        for (int field = 0; field < Field::Count; ++field) {
            if (fromTheirs & (1u << field)) {
                CJumpFields::Take(*jump, *entry.theirs, field);
            } else if (FieldText(*entry.ours, field) != FieldText(*entry.theirs, field)) {
                all = false;
            }
        }
        const COleDateTime& om = entry.ours->GetModified();
        const COleDateTime& tm = entry.theirs->GetModified();
        // A result equal to theirs gets the modification time of theirs, even if that is the
        // earlier one. A real mix gets the later of the two times.
        CJumpFields::SetModified(*jump, all || om < tm ? tm : om);
        result.emplace_back(std::move(jump), (fromTheirs & (1u << Field::Number)) != 0);
    }

    // Numbers: ours keep theirs, theirs keep their own where free, the others follow the last.
    std::set<int> used;
    int last = 0;
    // All numbers of ours are reserved before any jump is renumbered, and last covers both sides,
    // so a new number lies above every number in the result. If ours has 101 and 102 and theirs
    // adds 102 and 103, the added 102 becomes 104 and 103 stays.
    for (const auto& [jump, theirNumber] : result) {
        last = std::max(last, jump->GetNumber());
        if (!theirNumber) {
            used.insert(jump->GetNumber());
        }
    }
    for (auto& [jump, theirNumber] : result) {
        if (!theirNumber) {
            continue;
        }
        const int number = jump->GetNumber();
        // Number 0 may occur more than once and is left alone. Once last has reached
        // kMaxJumpNumber there is no number left to give, and the jump keeps the one it has.
        if (number != 0 && used.contains(number) && last < kMaxJumpNumber) {
            // Copied first, because the jump may be the very object that the book of theirs holds.
            auto renumbered = std::make_shared<CJump>(*jump);
            CJumpFields::SetNumber(*renumbered, ++last);
            jump = std::move(renumbered);
            merged.renumbered.push_back({number, last});
        }
        // Also reserves the numbers of theirs that were free, so that a second jump of theirs with
        // the same number is moved as well.
        used.insert(jump->GetNumber());
    }
    // A stable sort, so that jumps with equal numbers, such as several with 0, keep the order of
    // the plan.
    std::stable_sort(result.begin(), result.end(),
                     [](const auto& a, const auto& b) { return a.first->GetNumber() < b.first->GetNumber(); });
    merged.content.jumps.reserve(result.size());
    for (auto& [jump, theirNumber] : result) {
        merged.content.jumps.push_back(std::move(jump));
    }
    return merged;
}

// Makes a base for two books that have none: the jumps written exactly alike in both, in the order
// of ours. With ours A, B and theirs B, C the base is B, so PlanMerge sees A and C as added and
// takes nothing for deleted. The jump objects are shared with ours, not copied.
CLogbookContent CommonBase(const CLogbookContent& ours, const CLogbookContent& theirs)
{
    // The settings of a new book: a setting both books changed differently is a conflict.
    CLogbookContent base;
    std::unordered_multimap<std::size_t, std::size_t> byText;
    const std::hash<std::string> hashText;
    std::vector<std::string> ourTexts;
    ourTexts.reserve(ours.jumps.size());
    for (std::size_t i = 0; i < ours.jumps.size(); ++i) {
        // Kept so that the comparison below need not write the jumps of ours again.
        ourTexts.push_back(JumpText(*ours.jumps[i]));
        byText.emplace(hashText(ourTexts.back()), i);
    }
    std::vector<bool> common(ours.jumps.size(), false);
    for (const std::shared_ptr<CJump>& jump : theirs.jumps) {
        const std::string text = JumpText(*jump);
        auto [at, end] = byText.equal_range(hashText(text));
        for (; at != end; ++at) {
            if (ourTexts[at->second] == text) {
                common[at->second] = true;
                // Each jump of ours is paired once, so a jump that theirs holds twice and ours
                // once is common only once, and the other copy counts as added.
                byText.erase(at);
                break;
            }
        }
    }
    for (std::size_t i = 0; i < ours.jumps.size(); ++i) {
        if (common[i]) {
            base.jumps.push_back(ours.jumps[i]);
        }
    }
    return base;
}

// Returns false and leaves the book untouched when the result is that of ours and no jump was
// renumbered. Otherwise the merged content is moved into the book.
bool ApplyMerge(CLogbook& book, CMergedBook merged)
{
    if (merged.IsOurs() && merged.renumbered.empty()) {
        return false;
    }
    book.Merge(std::move(merged.content));
    return true;
}
