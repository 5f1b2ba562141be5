/*
 * Checks how a rig and the list of rigs take new values, compare, and go to XML and back. Many
 * checks rest on the return value of Set, which tells whether anything changed. In several tests
 * each call starts from the state the previous one left, so the order of the steps is part of the
 * test.
 */
#include "model/equipment.h"
#include "modeltest.h"

#include <gtest/gtest.h>

using modeltest::ReadXml;
using modeltest::WriteXml;

namespace
{

// Midnight, because a rig keeps the day of its inspection without the time.
const COleDateTime kInspected(2008, 5, 1, 0, 0, 0);

// Passes serials, an AAD and a date whatever names are given, so a rig without a canopy name also
// exercises how Set drops what belongs to it.
CEquipment MakeRig(int number, std::u16string_view harness, std::u16string_view main, int mainSize,
                   std::u16string_view reserve, int reserveSize)
{
    CEquipment rig(number, true);
    rig.Set(true, 0, harness, u"H-1", main, mainSize, u"M-2", reserve, reserveSize, u"R-3", u"Cypres", u"C-4",
            kInspected);
    return rig;
}

// Fills the caller's list through a temporary root element; the result tells whether reading
// worked.
modeltest::ReadResult ReadList(std::string_view xml, CEquipmentList& list)
{
    modeltest::CTestRoot root("equipments", list);
    return ReadXml(xml, root);
}

} // namespace

TEST(Equipment, DisplayNameShowsNumberHarnessAndCanopies)
{
    struct Case
    {
        CEquipment rig;
        std::u16string text;
    };
    // A size of 0 is left out, and a canopy without a name disappears together with its size: the
    // third rig passes 150 for the main canopy and shows none of it. With no harness the space
    // after the number remains.
    const Case cases[] = {
        {MakeRig(2, u"Alpha", u"Omega", 150, u"Delta", 143), u"[2] Alpha, Omega 150, Delta 143"},
        {MakeRig(1, u"Alpha", u"Omega", 0, u"Delta", 0), u"[1] Alpha, Omega, Delta"},
        {MakeRig(3, u"Alpha", u"", 150, u"Delta", 143), u"[3] Alpha, Delta 143"},
        {MakeRig(0, u"Alpha", u"", 0, u"", 0), u"[0] Alpha"},
        {CEquipment(12, false), u"[12] "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(modeltest::Narrow(c.rig.GetRigDisplayName()), modeltest::Narrow(c.text));
    }
}

TEST(Equipment, ComponentsWithoutNameKeepNothingElse)
{
    CEquipment rig = MakeRig(1, u"Alpha", u"Omega", 150, u"Delta", 143);
    // Shows that date and serial are there first, so their absence below comes from the next Set.
    EXPECT_EQ(rig.GetInspectionDate(), kInspected);
    EXPECT_EQ(rig.GetMainSerial(), u"M-2");

    // Main canopy, reserve and AAD lose their names while sizes and serials are still passed.
    // Those must be dropped, and the harness, still named, keeps its serial.
    EXPECT_TRUE(rig.Set(false, 3, u"Alpha", u"H-1", u"", 150, u"M-2", u"", 143, u"R-3", u"", u"C-4",
                        COleDateTime(2008, 6, 1, 13, 30, 0)));
    EXPECT_FALSE(rig.IsActive());
    EXPECT_EQ(rig.GetPreviousJumps(), 3);
    EXPECT_EQ(rig.GetHarnessSerial(), u"H-1");
    EXPECT_EQ(rig.GetMainSize(), 0);
    EXPECT_EQ(rig.GetMainSerial(), u"");
    EXPECT_EQ(rig.GetReserveSize(), 0);
    EXPECT_EQ(rig.GetReserveSerial(), u"");
    EXPECT_EQ(rig.GetAadSerial(), u"");
    // Without a main canopy the rig is not inspected, whatever date the dialog holds.
    EXPECT_EQ(rig.GetInspectionDate().GetStatus(), COleDateTime::null);

    // The other half of the rule: a main canopy without a harness has no inspection date either.
    EXPECT_TRUE(rig.Set(false, 3, u"", u"H-1", u"Omega", 150, u"", u"", 0, u"", u"", u"", kInspected));
    EXPECT_EQ(rig.GetHarnessSerial(), u"");
    EXPECT_EQ(rig.GetInspectionDate().GetStatus(), COleDateTime::null);

    // With harness and main canopy both named the date is kept, cut from 13:30 to midnight.
    EXPECT_TRUE(rig.Set(false, 3, u"Alpha", u"", u"Omega", 150, u"", u"", 0, u"", u"", u"",
                        COleDateTime(2008, 6, 1, 13, 30, 0)));
    EXPECT_EQ(rig.GetInspectionDate(), COleDateTime(2008, 6, 1, 0, 0, 0));
    // 08:00 on the same day is cut to the same midnight, so nothing changes and Set returns false.
    EXPECT_FALSE(
        rig.Set(false, 3, u"Alpha", u"", u"Omega", 150, u"", u"", 0, u"", u"", u"", COleDateTime(2008, 6, 1, 8, 0, 0)));
}

TEST(Equipment, EqualityComparesTheInspectionDay)
{
    CEquipmentList list;
    ASSERT_TRUE(ReadList(R"(<equipments><equipment n="1" active="true"><harness>Alpha</harness>)"
                         R"(<mainCanopy>Omega</mainCanopy><inspectionDate>2008-05-01T13:00:00Z</inspectionDate>)"
                         R"(</equipment></equipments>)",
                         list)
                    .ok);
    CEquipment rig(1, true);
    rig.Set(true, 0, u"Alpha", u"", u"Omega", 0, u"", u"", 0, u"", u"", u"", kInspected);
    // The XML says 13:00 and the rig was set to midnight of that day, yet they are equal.
    EXPECT_TRUE(list.GetRigs()[0] == rig);

    CEquipment other = rig;
    other.Set(true, 0, u"Alpha", u"", u"Omega", 0, u"", u"", 0, u"", u"", u"", COleDateTime(2008, 5, 2, 0, 0, 0));
    EXPECT_FALSE(other == rig);
    EXPECT_TRUE(CEquipment(4, false) == CEquipment(4, false));
    EXPECT_FALSE(CEquipment(4, false) == CEquipment(4, true));
    // Without a main canopy the date is dropped too, so the harness name is what sets this rig
    // apart from the bare one.
    other.Set(true, 0, u"Alpha", u"", u"", 0, u"", u"", 0, u"", u"", u"", kInspected);
    EXPECT_FALSE(other == CEquipment(1, true));
}

TEST(EquipmentList, AlarmAndRigUpdates)
{
    CEquipmentList list;
    // A new list has its alarms off. Switching them off again is no change, and the 180 passed
    // along is ignored: the cycle stays at 365.
    EXPECT_FALSE(list.Set(false, 30, 180, {}));
    EXPECT_EQ(list.GetInspectionCycle(), 365);

    EXPECT_TRUE(list.Set(true, 30, 180, {}));
    EXPECT_TRUE(list.AreAlarmsOn());
    EXPECT_FALSE(list.Set(true, 30, 180, {}));
    EXPECT_TRUE(list.Set(true, 30, 181, {}));

    // Off keeps the cycle; on again with the same values is still a change of state.
    EXPECT_TRUE(list.Set(false, 30, 181, {}));
    // Off is stored as -1 days, which leaves 0 free as a real setting for alarms that are on.
    EXPECT_EQ(list.GetAlarmDays(), -1);
    EXPECT_EQ(list.GetInspectionCycle(), 181);
    EXPECT_TRUE(list.Set(true, 30, 181, {}));
    EXPECT_EQ(list.GetAlarmDays(), 30);

    const std::vector<CEquipment> rigs = {MakeRig(1, u"A", u"M", 150, u"", 0), MakeRig(2, u"B", u"N", 170, u"", 0)};
    EXPECT_TRUE(list.Set(true, 30, 181, rigs));
    EXPECT_FALSE(list.Set(true, 30, 181, rigs));
    // The same rigs in another order count as a change, and the list takes over the new order.
    const std::vector<CEquipment> reordered = {rigs[1], rigs[0]};
    EXPECT_TRUE(list.Set(true, 30, 181, reordered));
    EXPECT_EQ(list.GetRigs()[0].GetNumber(), 2);
    // The rigs passed replace the old ones and are not merged, so an empty list removes them.
    EXPECT_TRUE(list.Set(true, 30, 181, {}));
    EXPECT_TRUE(list.GetRigs().empty());
}

TEST(EquipmentList, FindRigReturnsTheFirstWithThatNumber)
{
    CEquipmentList list;
    list.Set(false, 0, 365,
             {MakeRig(1, u"A", u"", 0, u"", 0), MakeRig(2, u"First", u"", 0, u"", 0),
              MakeRig(2, u"Second", u"", 0, u"", 0)});
    // Stops the test on null, because the next line dereferences the result.
    ASSERT_NE(list.FindRig(2), nullptr);
    EXPECT_EQ(list.FindRig(2)->GetHarness(), u"First");
    EXPECT_EQ(list.FindRig(3), nullptr);
}

TEST(EquipmentList, WrittenFormAndReadBack)
{
    CEquipmentList list;
    // A list with alarms off and no rigs writes nothing, not even an empty element.
    EXPECT_EQ(WriteXml([&](CXmlWriter& w) { list.Write(w); }), "");
    // Alarms on with 0 days are still written, so 0 is not mistaken for off.
    list.Set(true, 0, 365, {});
    EXPECT_EQ(WriteXml([&](CXmlWriter& w) { list.Write(w); }),
              "<equipments><inspectionCycle>365</inspectionCycle><alarmDays>0</alarmDays></equipments>");

    CEquipment bare(5, false);
    CEquipment full = MakeRig(2, u"Alpha", u"Omega", 150, u"Delta", 0);
    // Alarms are off, so neither the cycle of 200 nor the alarm days appear in the XML.
    list.Set(false, 0, 200, {full, bare});
    const std::string xml = WriteXml([&](CXmlWriter& w) { list.Write(w); });
    // A named component writes its size even when it is 0, as the reserve does here. The bare rig
    // has no named parts and writes just its attributes and previous jumps.
    EXPECT_EQ(xml, R"(<equipments><equipment n="2" active="true"><previousJumps>0</previousJumps>)"
                   R"(<harness>Alpha</harness><harnessSerial>H-1</harnessSerial><mainCanopy>Omega</mainCanopy>)"
                   R"(<mainSize>150</mainSize><mainSerial>M-2</mainSerial><reserveCanopy>Delta</reserveCanopy>)"
                   R"(<reserveSize>0</reserveSize><reserveSerial>R-3</reserveSerial><aad>Cypres</aad>)"
                   R"(<aadSerial>C-4</aadSerial><inspectionDate>2008-05-01T00:00:00Z</inspectionDate></equipment>)"
                   R"(<equipment n="5" active="false"><previousJumps>0</previousJumps></equipment></equipments>)");

    CEquipmentList read;
    ASSERT_TRUE(ReadList(xml, read).ok);
    EXPECT_FALSE(read.AreAlarmsOn());
    // Compares the rigs in order with their own equality, so a lost field or a swapped pair would
    // fail.
    EXPECT_EQ(read.GetRigs(), list.GetRigs());
}
