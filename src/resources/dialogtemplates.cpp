/*
 * Holds the layouts of the program's dialogs and pages as compile-time tables and hands them out
 * by dialog id. The tables build on each other: lists of combo box entries and shared style sets
 * go into arrays of controls, and kTemplates joins each array to a dialog id, a caption and a
 * size. FindDialogTemplate is the only way in from outside, since the rest has internal linkage.
 * Nothing here changes at run time, so lookups need no set-up and no order of calls. Control ids
 * other than StaticId do not repeat within a template, but they do between templates: 1201 is a
 * custom control in the import review and a combo box on the Fallrate page.
 */
#include "resources/dialogtemplates.h"

#include <array>

namespace resources
{

namespace
{

using enum ControlKind;
using namespace ControlStyle;

// The place in the array is the row in the combo box: 0 is Imperial, 1 is Metric. Code that reads
// the choice by its index depends on this order, so a new entry belongs at the end. The count is
// part of the type: one entry too many does not compile, while one too few leaves an empty string
// as the last entry.
constexpr std::array<std::u16string_view, 2> kUnitsItems = {u"Imperial", u"Metric"};
// Used only by combo box 1052, which carries the Hidden style, so these entries are not offered
// while that style stands.
constexpr std::array<std::u16string_view, 2> kGlideItems = {u"Ratio", u"Pitch"};

// A row gives id, kind, text, left, top, width, height and style, and for some combo boxes the
// entries. Labels stand two units below the top of their field (6 beside 4, 20 beside 18) to line
// up with its text. A combo box's height is not that of its row: the first runs from 4 to 34
// although the next row starts at 18, as in Windows dialog resources, where the height takes in
// the dropped list. Boxes 1051, 1055 and 1058 get no entries from here. Label 1059 has an id of
// its own, so code can find it; the StaticId ones cannot be told apart by id.
constexpr std::array kPreferencesControls = {
    ControlTemplate{StaticId, StaticText, u"Units", 4, 6, 85, 8, None},
    ControlTemplate{1050, ComboDropDownList, u"", 91, 4, 65, 30, TabStop | VScroll, kUnitsItems},
    ControlTemplate{StaticId, StaticText, u"Display Speed as", 4, 20, 85, 8, None},
    ControlTemplate{1051, ComboDropDownList, u"", 91, 18, 65, 30, TabStop | VScroll},
    ControlTemplate{1059, StaticText, u"Custom Fallrate [m/s]", 4, 41, 85, 8, None},
    ControlTemplate{1055, ComboDropDown, u"", 91, 39, 65, 30, TabStop | VScroll},
    ControlTemplate{StaticId, StaticText, u"Previous Jumps", 4, 63, 70, 8, None},
    ControlTemplate{1056, Edit, u"", 91, 61, 65, 12, Border | TabStop | Number},
    ControlTemplate{1057, UpDown, u"", 77, 60, 11, 14, AutoBuddy | SetBuddyInt},
    ControlTemplate{StaticId, StaticText, u"Previous Freefall Time", 4, 76, 85, 8, None},
    ControlTemplate{1058, ComboDropDown, u"", 91, 74, 65, 30, TabStop | VScroll},
    ControlTemplate{StaticId, StaticText, u"Display Glide as", 4, 90, 85, 8, Hidden},
    ControlTemplate{1052, ComboDropDownList, u"", 91, 88, 65, 30, Hidden | TabStop | VScroll, kGlideItems},
    // The glide row is never shown; the currency takes its place.
    ControlTemplate{StaticId, StaticText, u"Current within", 4, 90, 70, 8, None},
    ControlTemplate{1060, Edit, u"", 91, 88, 40, 12, Border | TabStop | Number},
    ControlTemplate{1061, UpDown, u"", 77, 87, 11, 14, AutoBuddy | SetBuddyInt},
    ControlTemplate{1062, StaticText, u"days", 134, 90, 22, 8, None},
};

// The review of an import: what is read so far, one row per recording, and the selected one's detail.
constexpr std::array kImportReviewControls = {
    ControlTemplate{1200, StaticText, u"", 4, 4, 152, 9, None},
    ControlTemplate{1201, Custom, u"", 4, 14, 152, 6, None},
    ControlTemplate{1202, ListView, u"", 4, 22, 152, 76, Border | VScroll | TabStop},
    ControlTemplate{1203, StaticText, u"", 4, 101, 152, 22, None},
};

// The user profile's pages: the membership with its alarm, and one list per page.
constexpr std::array kUserMembershipControls = {
    ControlTemplate{1000, CheckBox, u"Expires", 4, 6, 60, 10, TabStop},
    ControlTemplate{1001, DatePicker, u"", 85, 4, 71, 12, TabStop},
    ControlTemplate{1039, CheckBox, u"Enable Membership Alarm", 4, 22, 152, 10, TabStop},
    ControlTemplate{1042, StaticText, u"Days prior do due date", 16, 38, 86, 8, None},
    ControlTemplate{1040, Edit, u"", 117, 36, 39, 12, Border | TabStop | Number},
    ControlTemplate{1041, UpDown, u"", 103, 35, 11, 14, AutoBuddy | SetBuddyInt},
};

// WantReturn makes Enter start a new line in the field, which is how a second entry gets typed; in
// a Windows multiline edit without it, Enter goes to the dialog instead. The jump's note and the
// first field of the test note page spell out the same flags themselves, so a change here does not
// reach them.
constexpr unsigned kListEditStyle = Multiline | WantReturn | VScroll | Border | TabStop;

// The field runs from 16 to 56 and leaves the lower half of the 105-unit page free. Only the field
// has an id by which it can be exchanged with a member; the heading is a StaticId control.
constexpr std::array kUserLicensesControls = {
    ControlTemplate{StaticId, StaticText, u"Licenses", 4, 6, 80, 8, None},
    ControlTemplate{1002, Edit, u"", 4, 16, 152, 40, kListEditStyle},
};

// Laid out exactly as the licenses page, but with id 1005, so the two fields stay distinct even
// where code handles the pages together. A change to the place or size of one has to be repeated
// in the other to keep them alike.
constexpr std::array kUserRatingsControls = {
    ControlTemplate{StaticId, StaticText, u"Ratings", 4, 6, 80, 8, None},
    ControlTemplate{1005, Edit, u"", 4, 16, 152, 40, kListEditStyle},
};

// The field is twice as high as on the two pages before, from 16 to 96, which still ends inside
// the page's 105 units.
constexpr std::array kUserAwardsControls = {
    ControlTemplate{StaticId, StaticText, u"Awards", 4, 6, 80, 8, None},
    ControlTemplate{1006, Edit, u"", 4, 16, 152, 80, kListEditStyle},
};

// One rig: its four components with serial numbers, the inspection date, earlier jumps and state.
constexpr std::array kEquipmentControls = {
    ControlTemplate{StaticId, StaticText, u"Harness", 3, 6, 28, 8, None},
    ControlTemplate{1021, Edit, u"", 33, 4, 36, 12, Border | TabStop},
    ControlTemplate{1034, StaticText, u"SN", 73, 6, 10, 8, None},
    ControlTemplate{1028, Edit, u"", 85, 4, 71, 12, Border | TabStop},
    ControlTemplate{StaticId, StaticText, u"Main", 4, 20, 27, 8, None},
    ControlTemplate{1022, Edit, u"", 33, 18, 36, 12, Border | TabStop},
    ControlTemplate{1026, Edit, u"", 85, 18, 32, 12, Border | TabStop},
    ControlTemplate{1032, StaticText, u"ft\u00b2", 120, 20, 10, 8, None},
    ControlTemplate{1035, StaticText, u"SN", 73, 34, 10, 8, None},
    ControlTemplate{1029, Edit, u"", 85, 32, 71, 12, Border | TabStop},
    ControlTemplate{1186, StaticText, u"Reserve", 3, 48, 28, 8, None},
    ControlTemplate{1023, Edit, u"", 33, 46, 36, 12, Border | TabStop},
    ControlTemplate{1027, Edit, u"", 85, 46, 32, 12, Border | TabStop},
    ControlTemplate{1033, StaticText, u"ft\u00b2", 120, 48, 10, 8, None},
    ControlTemplate{1036, StaticText, u"SN", 73, 62, 10, 8, None},
    ControlTemplate{1030, Edit, u"", 85, 60, 71, 12, Border | TabStop},
    ControlTemplate{1187, StaticText, u"AAD", 4, 76, 27, 8, None},
    ControlTemplate{1024, Edit, u"", 33, 74, 36, 12, Border | TabStop},
    ControlTemplate{1037, StaticText, u"SN", 73, 76, 10, 8, None},
    ControlTemplate{1031, Edit, u"", 85, 74, 71, 12, Border | TabStop},
    ControlTemplate{1038, StaticText, u"Inspection/Repack Date", 4, 90, 79, 8, None},
    ControlTemplate{1025, DatePicker, u"", 85, 88, 71, 12, TabStop},
    ControlTemplate{StaticId, StaticText, u"Prev. Jumps", 41, 104, 42, 8, None},
    ControlTemplate{1245, Edit, u"", 85, 102, 71, 12, Border | TabStop | Number},
    ControlTemplate{1246, UpDown, u"", 75, 100, 11, 14, AutoBuddy | SetBuddyInt},
    ControlTemplate{1238, CheckBox, u"Active", 4, 104, 36, 10, TabStop},
};

// The equipment sheet's pages: the inspection alarm, and the list of rigs.
constexpr std::array kEquipmentsAlarmControls = {
    ControlTemplate{1043, CheckBox, u"Enable Rig Alarms", 4, 6, 73, 10, TabStop},
    ControlTemplate{1046, StaticText, u"Days prior to due date", 16, 20, 79, 8, None},
    ControlTemplate{1044, Edit, u"", 117, 18, 39, 12, Border | TabStop | Number},
    ControlTemplate{1045, UpDown, u"", 103, 15, 11, 14, AutoBuddy | SetBuddyInt},
    ControlTemplate{1047, StaticText, u"Days between inspections", 16, 34, 90, 8, None},
    ControlTemplate{1048, Edit, u"", 117, 32, 39, 12, Border | TabStop | Number},
    ControlTemplate{1049, UpDown, u"", 103, 32, 11, 14, AutoBuddy | SetBuddyInt},
};

// The right edges agree: the list ends at 4 + 152 = 156 and so does the button at 130 + 26. From
// top to bottom the list ends at 85, the button starts at 87 and ends at 101, within the page's
// 105. Making the list higher therefore means moving the button, which has only four units left
// below it. The list gets no rows from the template.
constexpr std::array kEquipmentsListControls = {
    ControlTemplate{StaticId, StaticText, u"Equipments", 4, 5, 60, 10, None},
    ControlTemplate{1183, ListBox, u"", 4, 16, 152, 69, Border | VScroll | TabStop},
    ControlTemplate{1184, PushButton, u"New...", 130, 87, 26, 14, TabStop},
};

// The jump editor's Details page: number, date and time, altitudes to tens, equipment and
// malfunction. It fits the page of the turned screen in navigation mode.
constexpr unsigned kNumberEditStyle = Border | TabStop | Number;
// AutoBuddy, in the Windows sense, ties an up-down to the control just before it, and SetBuddyInt
// writes the position into that control as a number. Every up-down in these tables therefore
// follows directly after its edit, and a row put between the two would break the pair. Only the
// Details and Fallrate pages use this constant; the other tables spell out the same two flags, so
// a further flag for all spins has to be added there as well.
constexpr unsigned kSpinStyle = AutoBuddy | SetBuddyInt;

// The rows stand 14 units apart, with the fields at 4, 18, 32 and so on to 88. The last label ends
// at 90 + 10 = 100, so an eighth row would not fit the 105 units of the template. Here an up-down
// touches the right side of its edit (48 + 40 = 88), while on the preferences page it stands to
// the left. The unit texts 1199 and 1200 and the labels of time, exit and opening have ids of
// their own, so code can change or hide them; the "ft" is only the text they start with.
constexpr std::array kJumpDetailsControls = {
    ControlTemplate{StaticId, StaticText, u"Jump", 4, 6, 42, 10, None},
    ControlTemplate{1189, Edit, u"", 48, 4, 40, 12, kNumberEditStyle},
    ControlTemplate{1190, UpDown, u"", 88, 4, 11, 12, kSpinStyle},
    ControlTemplate{StaticId, StaticText, u"Date", 4, 20, 42, 10, None},
    ControlTemplate{1191, DatePicker, u"", 48, 18, 64, 12, TabStop},
    ControlTemplate{1197, StaticText, u"Time", 4, 34, 42, 10, None},
    ControlTemplate{1193, ComboDropDown, u"", 48, 32, 40, 30, TabStop | VScroll},
    ControlTemplate{1192, CheckBox, u"None", 102, 33, 40, 10, TabStop},
    ControlTemplate{1226, StaticText, u"Exit", 4, 48, 42, 10, None},
    ControlTemplate{1194, Edit, u"", 48, 46, 40, 12, kNumberEditStyle},
    ControlTemplate{1209, UpDown, u"", 88, 46, 11, 12, kSpinStyle},
    ControlTemplate{1199, StaticText, u"ft", 102, 48, 20, 10, None},
    ControlTemplate{1227, StaticText, u"Open", 4, 62, 42, 10, None},
    ControlTemplate{1195, Edit, u"", 48, 60, 40, 12, kNumberEditStyle},
    ControlTemplate{1210, UpDown, u"", 88, 60, 11, 12, kSpinStyle},
    ControlTemplate{1200, StaticText, u"ft", 102, 62, 20, 10, None},
    ControlTemplate{StaticId, StaticText, u"Equipment", 4, 76, 44, 10, None},
    ControlTemplate{1204, ComboDropDown, u"", 48, 74, 108, 60, TabStop | VScroll},
    ControlTemplate{StaticId, StaticText, u"Malfunction", 4, 90, 44, 10, None},
    ControlTemplate{1205, ComboDropDown, u"", 48, 88, 108, 60, TabStop | VScroll},
};

// The Fallrate page: the kind, delay and speeds (typed only for Manual), then the ground wind.
constexpr std::array kJumpFallrateControls = {
    ControlTemplate{StaticId, StaticText, u"Fallrate", 4, 6, 42, 10, None},
    ControlTemplate{1201, ComboDropDownList, u"", 48, 4, 64, 60, TabStop | VScroll},
    ControlTemplate{StaticId, StaticText, u"Delay", 4, 22, 42, 10, None},
    ControlTemplate{1196, Edit, u"", 48, 20, 40, 12, kNumberEditStyle},
    ControlTemplate{1208, UpDown, u"", 88, 20, 11, 12, kSpinStyle},
    ControlTemplate{StaticId, StaticText, u"s", 102, 22, 20, 10, None},
    ControlTemplate{StaticId, StaticText, u"vMax", 4, 36, 42, 10, None},
    ControlTemplate{1202, Edit, u"", 48, 34, 40, 12, kNumberEditStyle},
    ControlTemplate{1206, UpDown, u"", 88, 34, 11, 12, kSpinStyle},
    ControlTemplate{1211, StaticText, u"ft/s", 102, 36, 24, 10, None},
    ControlTemplate{StaticId, StaticText, u"vAvg", 4, 50, 42, 10, None},
    ControlTemplate{1203, Edit, u"", 48, 48, 40, 12, kNumberEditStyle},
    ControlTemplate{1207, UpDown, u"", 88, 48, 11, 12, kSpinStyle},
    ControlTemplate{1212, StaticText, u"ft/s", 102, 50, 24, 10, None},
    ControlTemplate{1222, StaticText, u"Wind", 4, 68, 42, 10, None},
    ControlTemplate{1216, Edit, u"", 48, 66, 40, 12, kNumberEditStyle},
    ControlTemplate{1217, UpDown, u"", 88, 66, 11, 12, kSpinStyle},
    ControlTemplate{1221, StaticText, u"mph", 102, 68, 19, 10, None},
    ControlTemplate{1220, CheckBox, u"None", 123, 67, 35, 10, TabStop},
    ControlTemplate{1223, StaticText, u"Direction", 4, 82, 42, 10, None},
    ControlTemplate{1218, Edit, u"", 48, 80, 40, 12, kNumberEditStyle},
    ControlTemplate{1219, UpDown, u"", 88, 80, 11, 12, kSpinStyle},
    ControlTemplate{1228, StaticText, u"\u00b0", 102, 82, 10, 10, None},
};

// The jump's Info page: the texts picked again from earlier jumps, landing size and points.
constexpr std::array kJumpInfoControls = {
    ControlTemplate{StaticId, StaticText, u"Place", 4, 6, 40, 10, None},
    ControlTemplate{1201, ComboDropDown, u"", 48, 4, 108, 80, TabStop | VScroll},
    ControlTemplate{StaticId, StaticText, u"Aircraft", 4, 20, 40, 10, None},
    ControlTemplate{1213, ComboDropDown, u"", 48, 18, 108, 80, TabStop | VScroll},
    ControlTemplate{StaticId, StaticText, u"Type", 4, 34, 40, 10, None},
    ControlTemplate{1214, ComboDropDown, u"", 48, 32, 108, 80, TabStop | VScroll},
    ControlTemplate{StaticId, StaticText, u"Landing", 4, 48, 40, 10, None},
    ControlTemplate{1215, ComboDropDown, u"", 48, 46, 108, 80, TabStop | VScroll},
    ControlTemplate{StaticId, StaticText, u"Size", 4, 62, 40, 10, None},
    ControlTemplate{1240, Edit, u"", 48, 60, 40, 12, Border | TabStop | Number},
    ControlTemplate{1241, UpDown, u"", 88, 60, 11, 12, AutoBuddy | SetBuddyInt},
    ControlTemplate{StaticId, StaticText, u"Points", 4, 76, 40, 10, None},
    ControlTemplate{1242, Edit, u"", 48, 74, 40, 12, Border | TabStop | Number},
    ControlTemplate{1243, UpDown, u"", 88, 74, 11, 12, AutoBuddy | SetBuddyInt},
    ControlTemplate{StaticId, StaticText, u"Team", 4, 90, 40, 10, None},
    ControlTemplate{1244, ComboDropDown, u"", 48, 88, 108, 80, TabStop | VScroll | Sort},
};

// The jump's Note page: one edit that takes new lines; the page sizes it to its whole area.
constexpr std::array kJumpNoteControls = {
    ControlTemplate{1224, Edit, u"", 4, 4, 152, 118, Multiline | WantReturn | VScroll | Border | TabStop},
};

// The jump's Profile page: the tabs of a GPS profile, the chart or the ground track in the same
// place, the winds below. The page fits them to its size in either orientation.
constexpr std::array kJumpProfileControls = {
    ControlTemplate{1260, Custom, u"", 0, 0, 160, 12, Hidden},
    ControlTemplate{1261, Custom, u"", 0, 0, 160, 110, TabStop},
    ControlTemplate{1262, Custom, u"", 0, 12, 160, 98, Hidden},
    ControlTemplate{1263, Custom, u"", 2, 112, 156, 44, Hidden | TabStop},
};

// The statistics pages; each fits its controls to its size.
constexpr std::array kStatisticsYearsControls = {
    ControlTemplate{1300, Custom, u"", 2, 2, 156, 22, None},
    ControlTemplate{1301, Custom, u"", 2, 26, 156, 100, Border | TabStop},
    ControlTemplate{1302, Custom, u"", 2, 128, 156, 30, None},
};

// The two arrows enclose the text between them: the left one ends at 16, the text runs from 18 to
// 90 and the right one starts at 92. The arrows are written as escapes, so they do not depend on
// the encoding of the source. The buttons "12" and "24" end at 156, level with the right edge of
// the custom control below. That control ends at 136 and the line of text under it starts at 138.
// Both texts start empty, so the page has to fill them.
constexpr std::array kStatisticsMonthsControls = {
    ControlTemplate{1310, PushButton, u"\u25C0", 2, 2, 14, 12, TabStop},
    ControlTemplate{1311, StaticText, u"", 18, 4, 72, 8, None},
    ControlTemplate{1312, PushButton, u"\u25B6", 92, 2, 14, 12, TabStop},
    ControlTemplate{1314, PushButton, u"12", 118, 2, 18, 12, TabStop},
    ControlTemplate{1315, PushButton, u"24", 138, 2, 18, 12, TabStop},
    ControlTemplate{1313, Custom, u"", 2, 16, 156, 120, TabStop},
    ControlTemplate{1316, StaticText, u"", 4, 138, 152, 8, None},
};

// One control takes the whole page but for a rim of two units at the left, the top and the right.
// TabStop lets the keyboard reach it; the template says nothing of what it draws.
constexpr std::array kStatisticsRankingControls = {
    ControlTemplate{1320, Custom, u"", 2, 2, 156, 156, Border | TabStop},
};

// The upper control ends at 92 and the lower starts at 94, so the two stay apart by two units.
// Only the upper one has a border and TabStop, so the lower one is not a stop for the Tab key.
constexpr std::array kStatisticsRigsControls = {
    ControlTemplate{1330, Custom, u"", 2, 2, 156, 90, Border | TabStop},
    ControlTemplate{1331, Custom, u"", 2, 94, 156, 60, None},
};

// The jump's Signature page: the signer over the ink area, the erase button beside the ink.
constexpr std::array kJumpSignatureControls = {
    ControlTemplate{StaticId, StaticText, u"Signer", 4, 6, 40, 10, None},
    ControlTemplate{1201, ComboDropDown, u"", 50, 4, 106, 80, TabStop | VScroll | Sort},
    ControlTemplate{StaticId, StaticText, u"Signature", 4, 24, 40, 10, None},
    ControlTemplate{1225, StaticText, u"", 50, 22, 106, 54, Border},
    ControlTemplate{1239, OwnerDrawButton, u"", 29, 61, 15, 15, TabStop},
};

// Export and print: which jumps, and how the table or the pages are made. The range's edits and
// date pickers share their places; the dialog shows the pair its range needs.
constexpr std::array<std::u16string_view, 3> kRangeItems = {u"All jumps", u"Jump numbers", u"Dates"};
// Row 0 is A4 and row 1 is Letter; code that takes the paper from the index relies on that order.
constexpr std::array<std::u16string_view, 2> kPaperItems = {u"A4", u"Letter"};

// Several controls lie on top of each other, and none of them carries Hidden, so the window has to
// hide what it does not need before it is seen. Edit 1303 and date picker 1304 both start at 48,
// 20, and 1306 and 1307 both at 48, 34. The check box 1308 covers 4 to 156 from 52 down, which is
// also the place of the name's label 1309 and edit 1310, so those are alternatives too. The labels
// have ids of their own, so they can be hidden along with their fields. Text 1313 starts empty.
constexpr std::array kExportOptionsControls = {
    ControlTemplate{StaticId, StaticText, u"Jumps", 4, 6, 42, 8, None},
    ControlTemplate{1301, ComboDropDownList, u"", 48, 4, 108, 40, TabStop | VScroll, kRangeItems},
    ControlTemplate{1302, StaticText, u"From", 16, 22, 30, 8, None},
    ControlTemplate{1303, Edit, u"", 48, 20, 50, 12, Border | TabStop | Number},
    ControlTemplate{1304, DatePicker, u"", 48, 20, 70, 12, TabStop},
    ControlTemplate{1305, StaticText, u"To", 16, 36, 30, 8, None},
    ControlTemplate{1306, Edit, u"", 48, 34, 50, 12, Border | TabStop | Number},
    ControlTemplate{1307, DatePicker, u"", 48, 34, 70, 12, TabStop},
    ControlTemplate{1308, CheckBox, u"For Excel", 4, 52, 152, 10, TabStop},
    ControlTemplate{1309, StaticText, u"Name", 4, 54, 42, 8, None},
    ControlTemplate{1310, Edit, u"", 48, 52, 108, 12, Border | TabStop},
    ControlTemplate{1311, StaticText, u"Paper", 4, 70, 42, 8, None},
    ControlTemplate{1312, ComboDropDownList, u"", 48, 68, 60, 30, TabStop | VScroll, kPaperItems},
    ControlTemplate{1313, StaticText, u"", 4, 88, 152, 16, None},
};

// The table import's first page: what the file gives, and the answers to what it leaves open.
constexpr std::array<std::u16string_view, 2> kDuplicateItems = {u"Skip", u"Add after the last"};
// Row 0 is a prompt and no answer; the units start at index 1. A bare 4000 in a table can be
// either: as metres it is about 13,123 feet, as feet about 1,219 metres, so a wrong guess would be
// off by a factor of more than three. The list for duplicates above has no such prompt: its first
// row, "Skip", is already an answer.
constexpr std::array<std::u16string_view, 3> kUnitItems = {u"Choose...", u"Metres", u"Feet"};
// As with the units, row 0 only asks for a choice, and day first is 1, month first 2. The examples
// show the same day, the last of December, in both orders. A date such as 03/04 fits both: it is 3
// April with the day first and 4 March with the month first. Only a number above 12 in one of the
// two places settles it.
constexpr std::array<std::u16string_view, 3> kDateOrderItems = {u"Choose...", u"Day first (31/12)",
                                                                u"Month first (12/31)"};

// The three questions stand 16 units apart, each with its label at the left and its box from 78 to
// 156. The labels have ids (1408, 1403, 1405) instead of StaticId, so a question can be hidden or
// shown together with its label. The boxes only let the user pick, so an answer is one of the
// listed rows. Edit 1407 is read-only and has neither a border nor TabStop: it serves to show
// several lines of text that can scroll, not to take input.
constexpr std::array kImportFileControls = {
    ControlTemplate{1401, StaticText, u"", 4, 4, 152, 26, None},
    ControlTemplate{1408, StaticText, u"Numbers in the book", 4, 34, 72, 8, None},
    ControlTemplate{1402, ComboDropDownList, u"", 78, 32, 78, 30, TabStop | VScroll, kDuplicateItems},
    ControlTemplate{1403, StaticText, u"Altitudes in", 4, 50, 72, 8, None},
    ControlTemplate{1404, ComboDropDownList, u"", 78, 48, 78, 40, TabStop | VScroll, kUnitItems},
    ControlTemplate{1405, StaticText, u"Dates", 4, 66, 72, 8, None},
    ControlTemplate{1406, ComboDropDownList, u"", 78, 64, 78, 40, TabStop | VScroll, kDateOrderItems},
    ControlTemplate{1407, Edit, u"", 4, 82, 152, 40, Multiline | ReadOnly | VScroll},
};

// A single list fills the page, from 4 to 104 of its 105 units. It is a ListView, as in the import
// review, where the refused page uses a plain ListBox. Neither its columns nor its rows come from
// the template.
constexpr std::array kImportJumpsControls = {
    ControlTemplate{1410, ListView, u"", 4, 4, 152, 100, Border | TabStop},
};

// Takes the same rectangle as the list on the page before, so the two pages look alike when the
// user moves between them. Its id is different, so code that serves both pages can tell the lists
// apart.
constexpr std::array kImportRefusedControls = {
    ControlTemplate{1420, ListBox, u"", 4, 4, 152, 100, Border | VScroll | TabStop},
};

// The box for the choice stands above the list, although its id, 1431, comes after the list's
// 1430; the ids do not follow the layout. Its height of 80 reaches from 4 to 84 and so over the
// list that starts at 20, which again is the dropped part and not the closed box. Both start
// without entries, so the page has to fill them before there is anything to pick.
constexpr std::array kImportColumnsControls = {
    ControlTemplate{1432, StaticText, u"Read as", 4, 6, 42, 8, None},
    ControlTemplate{1431, ComboDropDownList, u"", 48, 4, 108, 80, TabStop | VScroll},
    ControlTemplate{1430, ListBox, u"", 4, 20, 152, 80, Border | VScroll | TabStop},
};

// A long export or print: how far it is, while the screen stays usable.
constexpr std::array kProgressControls = {
    ControlTemplate{1321, StaticText, u"", 4, 30, 152, 10, None},
    ControlTemplate{1322, Custom, u"", 4, 44, 152, 10, None},
};

// Templates of the window tests: pages and a dialog that drive the sheet and dialog bases.
constexpr std::array kTestPageControls = {
    ControlTemplate{StaticId, StaticText, u"Number", 4, 6, 60, 8, None},
    ControlTemplate{1100, Edit, u"", 70, 4, 60, 12, Border | TabStop},
    ControlTemplate{StaticId, StaticText, u"Text", 4, 22, 60, 8, None},
    ControlTemplate{1101, Edit, u"", 70, 20, 86, 12, Border | TabStop},
};

// Three edits that differ in how they treat Enter. The first is multiline with WantReturn, the
// second multiline without it, the third a single line. In the Windows sense of these styles only
// the first keeps Enter for itself, so a test can check each case on one page. Giving the second
// WantReturn, or taking Multiline from it, would leave one of the cases untested.
constexpr std::array kTestNotePageControls = {
    ControlTemplate{1102, Edit, u"", 4, 4, 152, 50, Multiline | WantReturn | VScroll | Border | TabStop},
    ControlTemplate{1103, Edit, u"", 4, 58, 152, 24, Multiline | Border | TabStop},
    ControlTemplate{1104, Edit, u"", 4, 86, 152, 12, Border | TabStop},
};

// The edit has no Number style, so letters can be typed as well and a failed conversion can be
// tried. Its id, 1105, is also a key of the duration pad; that does no harm, because controls are
// looked up within one window.
constexpr std::array kTestDialogControls = {
    ControlTemplate{StaticId, StaticText, u"Value", 4, 6, 60, 8, None},
    ControlTemplate{1105, Edit, u"", 70, 4, 60, 12, Border | TabStop},
};

// The number pad: the display over a 4x4 grid, the first key ("7") giving every key its size.
constexpr std::array kNumberPadControls = {
    ControlTemplate{1060, StaticText, u"", 3, 3, 147, 16, Border},
    ControlTemplate{1068, OwnerDrawButton, u"7", 3, 22, 36, 24, TabStop},
    ControlTemplate{1069, OwnerDrawButton, u"8", 40, 22, 36, 24, TabStop},
    ControlTemplate{1070, OwnerDrawButton, u"9", 77, 22, 36, 24, TabStop},
    ControlTemplate{1073, OwnerDrawButton, u"<--", 114, 22, 36, 24, TabStop},
    ControlTemplate{1065, OwnerDrawButton, u"4", 3, 47, 36, 24, TabStop},
    ControlTemplate{1066, OwnerDrawButton, u"5", 40, 47, 36, 24, TabStop},
    ControlTemplate{1067, OwnerDrawButton, u"6", 77, 47, 36, 24, TabStop},
    ControlTemplate{1074, OwnerDrawButton, u"C", 114, 47, 36, 24, TabStop},
    ControlTemplate{1062, OwnerDrawButton, u"1", 3, 72, 36, 24, TabStop},
    ControlTemplate{1063, OwnerDrawButton, u"2", 40, 72, 36, 24, TabStop},
    ControlTemplate{1064, OwnerDrawButton, u"3", 77, 72, 36, 24, TabStop},
    ControlTemplate{1075, OwnerDrawButton, u"+", 114, 72, 36, 24, TabStop},
    ControlTemplate{1071, OwnerDrawButton, u"+/-", 3, 97, 36, 24, TabStop},
    ControlTemplate{1061, OwnerDrawButton, u"0", 40, 97, 36, 24, TabStop},
    ControlTemplate{1072, OwnerDrawButton, u",", 77, 97, 36, 24, TabStop},
    ControlTemplate{1076, OwnerDrawButton, u"=", 114, 97, 36, 24, TabStop},
};

// The duration pad: hours 0 to 11, hour steps, then minute and second steps under their texts.
constexpr std::array kDurationPadControls = {
    ControlTemplate{1080, StaticText, u"", 3, 3, 149, 16, Border},
    ControlTemplate{1093, OwnerDrawButton, u"0", 3, 22, 24, 20, TabStop},
    ControlTemplate{1081, OwnerDrawButton, u"1", 28, 22, 24, 20, TabStop},
    ControlTemplate{1082, OwnerDrawButton, u"2", 53, 22, 24, 20, TabStop},
    ControlTemplate{1083, OwnerDrawButton, u"3", 78, 22, 24, 20, TabStop},
    ControlTemplate{1084, OwnerDrawButton, u"4", 103, 22, 24, 20, TabStop},
    ControlTemplate{1085, OwnerDrawButton, u"5", 128, 22, 24, 20, TabStop},
    ControlTemplate{1086, OwnerDrawButton, u"6", 3, 43, 24, 20, TabStop},
    ControlTemplate{1087, OwnerDrawButton, u"7", 28, 43, 24, 20, TabStop},
    ControlTemplate{1088, OwnerDrawButton, u"8", 53, 43, 24, 20, TabStop},
    ControlTemplate{1089, OwnerDrawButton, u"9", 78, 43, 24, 20, TabStop},
    ControlTemplate{1090, OwnerDrawButton, u"10", 103, 43, 24, 20, TabStop},
    ControlTemplate{1091, OwnerDrawButton, u"11", 128, 43, 24, 20, TabStop},
    ControlTemplate{1094, OwnerDrawButton, u"+1", 3, 64, 24, 20, TabStop},
    ControlTemplate{1095, OwnerDrawButton, u"+5", 28, 64, 24, 20, TabStop},
    ControlTemplate{1096, OwnerDrawButton, u"+10", 53, 64, 24, 20, TabStop},
    ControlTemplate{1097, OwnerDrawButton, u"+50", 78, 64, 24, 20, TabStop},
    ControlTemplate{1098, OwnerDrawButton, u"+100", 103, 64, 24, 20, TabStop},
    ControlTemplate{1099, OwnerDrawButton, u"+500", 128, 64, 24, 20, TabStop},
    ControlTemplate{1100, OwnerDrawButton, u"-1", 3, 85, 24, 20, TabStop},
    ControlTemplate{1101, OwnerDrawButton, u"-5", 28, 85, 24, 20, TabStop},
    ControlTemplate{1102, OwnerDrawButton, u"-10", 53, 85, 24, 20, TabStop},
    ControlTemplate{1103, OwnerDrawButton, u"-50", 78, 85, 24, 20, TabStop},
    ControlTemplate{1104, OwnerDrawButton, u"-100", 103, 85, 24, 20, TabStop},
    ControlTemplate{1105, OwnerDrawButton, u"-500", 128, 85, 24, 20, TabStop},
    ControlTemplate{1180, StaticText, u"Minutes", 3, 106, 74, 10, None},
    ControlTemplate{1181, StaticText, u"Seconds", 78, 106, 74, 10, None},
    ControlTemplate{1110, OwnerDrawButton, u"+1", 3, 118, 24, 20, TabStop},
    ControlTemplate{1111, OwnerDrawButton, u"+5", 28, 118, 24, 20, TabStop},
    ControlTemplate{1112, OwnerDrawButton, u"+10", 53, 118, 24, 20, TabStop},
    ControlTemplate{1113, OwnerDrawButton, u"+1", 78, 118, 24, 20, TabStop},
    ControlTemplate{1106, OwnerDrawButton, u"+5", 103, 118, 24, 20, TabStop},
    ControlTemplate{1107, OwnerDrawButton, u"+10", 128, 118, 24, 20, TabStop},
    ControlTemplate{1114, OwnerDrawButton, u"-1", 3, 139, 24, 20, TabStop},
    ControlTemplate{1115, OwnerDrawButton, u"-5", 28, 139, 24, 20, TabStop},
    ControlTemplate{1116, OwnerDrawButton, u"-10", 53, 139, 24, 20, TabStop},
    ControlTemplate{1117, OwnerDrawButton, u"-1", 78, 139, 24, 20, TabStop},
    ControlTemplate{1108, OwnerDrawButton, u"-5", 103, 139, 24, 20, TabStop},
    ControlTemplate{1109, OwnerDrawButton, u"-10", 128, 139, 24, 20, TabStop},
};

// The time pad: the 24 hours, then the quarter hours beside the minute steps.
constexpr std::array kTimePadControls = {
    ControlTemplate{1130, StaticText, u"", 3, 3, 149, 16, Border},
    ControlTemplate{1131, OwnerDrawButton, u"1", 3, 22, 24, 24, TabStop},
    ControlTemplate{1132, OwnerDrawButton, u"2", 28, 22, 24, 24, TabStop},
    ControlTemplate{1133, OwnerDrawButton, u"3", 53, 22, 24, 24, TabStop},
    ControlTemplate{1134, OwnerDrawButton, u"4", 78, 22, 24, 24, TabStop},
    ControlTemplate{1135, OwnerDrawButton, u"5", 103, 22, 24, 24, TabStop},
    ControlTemplate{1136, OwnerDrawButton, u"6", 128, 22, 24, 24, TabStop},
    ControlTemplate{1137, OwnerDrawButton, u"7", 3, 47, 24, 24, TabStop},
    ControlTemplate{1138, OwnerDrawButton, u"8", 28, 47, 24, 24, TabStop},
    ControlTemplate{1139, OwnerDrawButton, u"9", 53, 47, 24, 24, TabStop},
    ControlTemplate{1140, OwnerDrawButton, u"10", 78, 47, 24, 24, TabStop},
    ControlTemplate{1141, OwnerDrawButton, u"11", 103, 47, 24, 24, TabStop},
    ControlTemplate{1142, OwnerDrawButton, u"12", 128, 47, 24, 24, TabStop},
    ControlTemplate{1143, OwnerDrawButton, u"13", 3, 72, 24, 24, TabStop},
    ControlTemplate{1144, OwnerDrawButton, u"14", 28, 72, 24, 24, TabStop},
    ControlTemplate{1145, OwnerDrawButton, u"15", 53, 72, 24, 24, TabStop},
    ControlTemplate{1146, OwnerDrawButton, u"16", 78, 72, 24, 24, TabStop},
    ControlTemplate{1147, OwnerDrawButton, u"17", 103, 72, 24, 24, TabStop},
    ControlTemplate{1148, OwnerDrawButton, u"18", 128, 72, 24, 24, TabStop},
    ControlTemplate{1149, OwnerDrawButton, u"19", 3, 97, 24, 24, TabStop},
    ControlTemplate{1150, OwnerDrawButton, u"20", 28, 97, 24, 24, TabStop},
    ControlTemplate{1151, OwnerDrawButton, u"21", 53, 97, 24, 24, TabStop},
    ControlTemplate{1152, OwnerDrawButton, u"22", 78, 97, 24, 24, TabStop},
    ControlTemplate{1153, OwnerDrawButton, u"23", 103, 97, 24, 24, TabStop},
    ControlTemplate{1154, OwnerDrawButton, u"24", 128, 97, 24, 24, TabStop},
    ControlTemplate{1155, OwnerDrawButton, u":00", 3, 122, 24, 24, TabStop},
    ControlTemplate{1156, OwnerDrawButton, u":15", 28, 122, 24, 24, TabStop},
    ControlTemplate{1159, OwnerDrawButton, u"+1", 53, 122, 24, 24, TabStop},
    ControlTemplate{1160, OwnerDrawButton, u"+5", 78, 122, 24, 24, TabStop},
    ControlTemplate{1161, OwnerDrawButton, u"+10", 103, 122, 24, 24, TabStop},
    ControlTemplate{1162, OwnerDrawButton, u"+15", 128, 122, 24, 24, TabStop},
    ControlTemplate{1157, OwnerDrawButton, u":30", 3, 147, 24, 24, TabStop},
    ControlTemplate{1158, OwnerDrawButton, u":45", 28, 147, 24, 24, TabStop},
    ControlTemplate{1163, OwnerDrawButton, u"-1", 53, 147, 24, 24, TabStop},
    ControlTemplate{1164, OwnerDrawButton, u"-5", 78, 147, 24, 24, TabStop},
    ControlTemplate{1165, OwnerDrawButton, u"-10", 103, 147, 24, 24, TabStop},
    ControlTemplate{1166, OwnerDrawButton, u"-15", 128, 147, 24, 24, TabStop},
};

// A layout can be found only through its row here; a control array without one is never used. A
// row refers to its controls and does not contain them, since the arrays differ in length while
// the rows share one type. The table therefore has to stay below the arrays it names. The sizes
// are in the same units as the controls: on the number pad the last key ends at 114 + 36 = 150
// across and 97 + 24 = 121 down, inside 154 by 124. A key added to a pad usually means a new size
// here too. An empty caption marks a layout that brings no title of its own.
constexpr std::array kTemplates = {
    DialogTemplate{dialogs::UserMembership, u"", 160, 105, kUserMembershipControls},
    DialogTemplate{dialogs::UserLicenses, u"", 160, 105, kUserLicensesControls},
    DialogTemplate{dialogs::UserRatings, u"", 160, 105, kUserRatingsControls},
    DialogTemplate{dialogs::UserAwards, u"", 160, 105, kUserAwardsControls},
    DialogTemplate{dialogs::Equipment, u"Equipment", 160, 118, kEquipmentControls},
    DialogTemplate{dialogs::Preferences, u"Preferences", 160, 105, kPreferencesControls},
    DialogTemplate{dialogs::EquipmentsAlarm, u"", 160, 105, kEquipmentsAlarmControls},
    DialogTemplate{dialogs::NumberPad, u"Zahl", 154, 124, kNumberPadControls},
    DialogTemplate{dialogs::DurationPad, u"Flugdauer", 157, 163, kDurationPadControls},
    DialogTemplate{dialogs::TimePad, u"Zeit", 157, 176, kTimePadControls},
    DialogTemplate{dialogs::EquipmentsList, u"", 160, 105, kEquipmentsListControls},
    DialogTemplate{dialogs::JumpDetails, u"", 160, 105, kJumpDetailsControls},
    DialogTemplate{dialogs::JumpFallrate, u"", 160, 105, kJumpFallrateControls},
    DialogTemplate{dialogs::JumpInfo, u"", 160, 126, kJumpInfoControls},
    DialogTemplate{dialogs::JumpNote, u"", 160, 126, kJumpNoteControls},
    DialogTemplate{dialogs::JumpSignature, u"", 160, 126, kJumpSignatureControls},
    DialogTemplate{dialogs::ImportReview, u"Import", 160, 126, kImportReviewControls},
    DialogTemplate{dialogs::JumpProfile, u"", 160, 164, kJumpProfileControls},
    DialogTemplate{dialogs::StatisticsYears, u"", 160, 164, kStatisticsYearsControls},
    DialogTemplate{dialogs::StatisticsMonths, u"", 160, 164, kStatisticsMonthsControls},
    DialogTemplate{dialogs::StatisticsRanking, u"", 160, 164, kStatisticsRankingControls},
    DialogTemplate{dialogs::StatisticsRigs, u"", 160, 164, kStatisticsRigsControls},
    DialogTemplate{dialogs::ExportOptions, u"Export", 160, 105, kExportOptionsControls},
    DialogTemplate{dialogs::ImportFile, u"", 160, 105, kImportFileControls},
    DialogTemplate{dialogs::ImportJumps, u"", 160, 105, kImportJumpsControls},
    DialogTemplate{dialogs::ImportRefused, u"", 160, 105, kImportRefusedControls},
    DialogTemplate{dialogs::ImportColumns, u"", 160, 105, kImportColumnsControls},
    DialogTemplate{dialogs::Progress, u"Export", 160, 105, kProgressControls},
    DialogTemplate{dialogs::TestPage, u"", 160, 105, kTestPageControls},
    DialogTemplate{dialogs::TestNotePage, u"", 160, 105, kTestNotePageControls},
    DialogTemplate{dialogs::TestDialog, u"Test Dialog", 160, 105, kTestDialogControls},
};

} // namespace

// Goes through the table from the front, so the order of the rows matters only if two share an id,
// and then the first one wins. The result points into constant static data: it stays valid as long
// as the program runs, the caller must not delete it, and two calls with the same id give the same
// pointer.
const DialogTemplate* FindDialogTemplate(int id)
{
    // Taken by reference on purpose: with a copy, the address returned below would be that of a
    // loop variable that is gone when the function returns.
    for (const DialogTemplate& dialog : kTemplates) {
        if (dialog.id == id) {
            return &dialog;
        }
    }
    // An unknown id is an ordinary result and not an error here, so a caller has to test for null
    // before it reads the size or the controls. CTemplateHost::BuildControls and
    // CTemplateWindow::Create are declared to answer a missing template with false.
    return nullptr;
}

} // namespace resources
