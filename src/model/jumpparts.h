#pragma once

// The small value parts of a jump: how its freefall time is obtained, the ground wind and the
// equipment used. Each writes its own elements of the jump and reads their attributes.

#include "model/filevalues.h"

#include <string>
#include <string_view>

class CXmlParser;
class CXmlWriter;

enum class FallrateKind : int
{
    Standard = 0,
    Vertical = 1,
    Custom = 2,
    Manual = 3,
    Import = 4
};

// The file word of a kind ("Standard" ... "Import"); empty for any other value.
std::u16string_view GetFallrateKindText(FallrateKind kind);
// False, and kind unchanged, for any text other than the five kind words (compared exactly).
bool ParseFallrateKind(std::u16string_view text, FallrateKind& kind);
// Standard, Vertical and Custom compute the freefall time from the altitudes and a preset speed.
bool IsPresetKind(FallrateKind kind);

class CJumpFallrate
{
public:
    CJumpFallrate() = default;
    CJumpFallrate(const CJumpFallrate&) = default;
    CJumpFallrate(CJumpFallrate&&) = default;
    CJumpFallrate& operator=(const CJumpFallrate&) = default;
    CJumpFallrate& operator=(CJumpFallrate&&) = default;
    virtual ~CJumpFallrate() = default;

    FallrateKind GetKind() const { return m_kind; }
    int GetExit() const { return m_exit; }
    int GetOpen() const { return m_open; }
    int GetFfTime() const { return m_ffTime; }
    int GetCpTime() const { return m_cpTime; }
    double GetVMax() const { return m_vMax; }
    double GetVAvg() const { return m_vAvg; }

    // Values as a file or a recording device supplies them, stored without the editor's rules but
    // as the file holds them: a kind other than the five is Standard, negative counts are 0, and
    // speeds are finite and not negative.
    void SetKind(FallrateKind kind);
    void SetExit(int metres) { m_exit = StoredCount(metres); }
    void SetOpen(int metres) { m_open = StoredCount(metres); }
    void SetFfTime(int seconds) { m_ffTime = StoredCount(seconds); }
    void SetCpTime(int seconds) { m_cpTime = StoredCount(seconds); }
    void SetVMax(double speed) { m_vMax = StoredAmount(speed); }
    void SetVAvg(double speed) { m_vAvg = StoredAmount(speed); }

    // The editor's update: an Import jump keeps its measured values, a preset kind keeps no times
    // or speeds, and the canopy time is never entered by hand. True when anything changed.
    bool Update(FallrateKind kind, int exit, int open, int ffTime, double vMax, double vAvg);

    // The jump's fallrate, exit, open, ffTime, cpTime, vMax and vAvg children.
    void Write(CXmlWriter& writer) const;
    // The start of a fallrate element inside a jump; false when it has no name.
    bool ReadStart(CXmlParser& parser);

private:
    FallrateKind m_kind = FallrateKind::Standard;
    int m_exit = 0;
    int m_open = 0;
    int m_ffTime = 0;
    int m_cpTime = 0;
    double m_vMax = 0.0;
    double m_vAvg = 0.0;
};

class CJumpWind
{
public:
    CJumpWind() = default;
    CJumpWind(const CJumpWind&) = default;
    CJumpWind(CJumpWind&&) = default;
    CJumpWind& operator=(const CJumpWind&) = default;
    CJumpWind& operator=(CJumpWind&&) = default;
    virtual ~CJumpWind() = default;

    int GetDirection() const { return m_direction; }
    double GetSpeed() const { return m_speed; }
    bool HasWind() const;

    // Stored as given (file reading), as the file holds them: not negative, the speed finite.
    void Set(int direction, double speed);
    // The editor's update: without wind the direction is held at 0. True when anything changed.
    bool Update(int direction, double speed);

    // The wind element, only when there is wind.
    void Write(CXmlWriter& writer) const;
    // The start of a wind element inside a jump; false unless both attributes are valid.
    bool ReadStart(CXmlParser& parser);

private:
    int m_direction = 0;
    double m_speed = 0.0;
};

class CEquipmentRef
{
public:
    enum class Kind : int
    {
        None = 0,
        Rig = 1,
        Description = 2
    };

    CEquipmentRef() = default;
    CEquipmentRef(const CEquipmentRef&) = default;
    CEquipmentRef(CEquipmentRef&&) = default;
    CEquipmentRef& operator=(const CEquipmentRef&) = default;
    CEquipmentRef& operator=(CEquipmentRef&&) = default;
    virtual ~CEquipmentRef() = default;

    Kind GetKind() const { return m_kind; }
    int GetRigNumber() const { return m_rigNumber; }
    const std::u16string& GetDescription() const { return m_description; }

    // A negative rig number is 0; a description as the file gives it back, and none without text.
    void SetRig(int number);
    void SetDescription(std::u16string_view text);
    void Clear();

    // The editor's update: a rig number of 1 or more wins over the description, an empty
    // description with no rig clears the reference. True when anything changed.
    bool Update(int rigNumber, std::u16string_view description);

    // The equipment element, for a Rig or Description reference.
    void Write(CXmlWriter& writer) const;
    // The start of an equipment element inside a jump; never refuses it.
    bool ReadStart(CXmlParser& parser);

private:
    Kind m_kind = Kind::None;
    int m_rigNumber = 0;
    std::u16string m_description;
};
