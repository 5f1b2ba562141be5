#pragma once

// Element and attribute names of the log-book file, and the fixed texts it carries. Writers and
// readers use these constants so that both sides spell every name alike.

namespace schema
{

namespace element
{
// Document
inline constexpr char vtl[] = "vtl";
inline constexpr char settings[] = "settings";
inline constexpr char log[] = "log";
inline constexpr char jump[] = "jump";

// Settings
inline constexpr char membership[] = "membership";
inline constexpr char expirationDate[] = "expirationDate";
inline constexpr char alarmDays[] = "alarmDays";
inline constexpr char licenses[] = "licenses";
inline constexpr char license[] = "license";
inline constexpr char ratings[] = "ratings";
inline constexpr char rating[] = "rating";
inline constexpr char awards[] = "awards";
inline constexpr char award[] = "award";
inline constexpr char equipments[] = "equipments";
inline constexpr char inspectionCycle[] = "inspectionCycle";
inline constexpr char fallrates[] = "fallrates";
inline constexpr char keywords[] = "keywords";
inline constexpr char videoJump[] = "videoJump";
inline constexpr char nightJump[] = "nightJump";
inline constexpr char coachJump[] = "coachJump";
inline constexpr char reserveActivated[] = "reserveActivated";
inline constexpr char previousJumps[] = "previousJumps";
inline constexpr char previousDelay[] = "previousDelay";

// Rig (inside equipments) and equipment reference (inside jump)
inline constexpr char equipment[] = "equipment";
inline constexpr char harness[] = "harness";
inline constexpr char harnessSerial[] = "harnessSerial";
inline constexpr char mainCanopy[] = "mainCanopy";
inline constexpr char mainSize[] = "mainSize";
inline constexpr char mainSerial[] = "mainSerial";
inline constexpr char reserveCanopy[] = "reserveCanopy";
inline constexpr char reserveSize[] = "reserveSize";
inline constexpr char reserveSerial[] = "reserveSerial";
inline constexpr char aad[] = "aad";
inline constexpr char aadSerial[] = "aadSerial";
inline constexpr char inspectionDate[] = "inspectionDate";

// Jump
inline constexpr char dz[] = "dz";
inline constexpr char ac[] = "ac";
inline constexpr char type[] = "type";
inline constexpr char fallrate[] = "fallrate";
inline constexpr char exit[] = "exit";
inline constexpr char open[] = "open";
inline constexpr char ffTime[] = "ffTime";
inline constexpr char cpTime[] = "cpTime";
inline constexpr char vMax[] = "vMax";
inline constexpr char vAvg[] = "vAvg";
inline constexpr char wind[] = "wind";
inline constexpr char landing[] = "landing";
inline constexpr char size[] = "size";
inline constexpr char points[] = "points";
inline constexpr char team[] = "team";
inline constexpr char malfunction[] = "malfunction";
inline constexpr char image[] = "image";
inline constexpr char video[] = "video";
inline constexpr char note[] = "note";
inline constexpr char profile[] = "profile";
inline constexpr char signature[] = "signature";

// Profile
inline constexpr char qne[] = "qne";
inline constexpr char waypoints[] = "waypoints";
inline constexpr char wpt[] = "wpt";
inline constexpr char lat[] = "lat";
inline constexpr char lon[] = "lon";
inline constexpr char annotations[] = "annotations";
inline constexpr char annotation[] = "annotation";
inline constexpr char winds[] = "winds";

// Signature
inline constexpr char id[] = "id";
inline constexpr char lines[] = "lines";
inline constexpr char line[] = "line";
inline constexpr char p[] = "p";
} // namespace element

namespace attribute
{
inline constexpr char version[] = "version";
inline constexpr char creator[] = "creator";
inline constexpr char mod[] = "mod";
inline constexpr char size[] = "size";
inline constexpr char n[] = "n";
inline constexpr char ts[] = "ts";
inline constexpr char name[] = "name";
inline constexpr char speed[] = "speed";
inline constexpr char active[] = "active";
inline constexpr char direction[] = "direction";
inline constexpr char description[] = "description";
inline constexpr char thumbnail[] = "thumbnail";
inline constexpr char offset[] = "offset";
inline constexpr char type[] = "type";
inline constexpr char a[] = "a";
inline constexpr char t[] = "t";
inline constexpr char txt[] = "txt";
inline constexpr char apply[] = "apply";
inline constexpr char altitude[] = "altitude";
inline constexpr char x[] = "x";
inline constexpr char y[] = "y";
} // namespace attribute

namespace value
{
// The root's version; a file whose version sorts after it as text is refused.
inline constexpr char16_t version[] = u"1.2";
// Start of the root's creator text, followed by the product version, " - " and the web address.
inline constexpr char16_t creatorPrefix[] = u"Ventari Companion ";
inline constexpr char16_t creatorSeparator[] = u" - ";

// Fallrate kinds, in kind order; the first three also name the presets of fallrates.
inline constexpr char16_t standard[] = u"Standard";
inline constexpr char16_t vertical[] = u"Vertical";
inline constexpr char16_t custom[] = u"Custom";
inline constexpr char16_t manual[] = u"Manual";
inline constexpr char16_t import[] = u"Import";

// Profile types
inline constexpr char16_t baro[] = u"baro";
inline constexpr char16_t gps[] = u"gps";
} // namespace value

} // namespace schema
