#pragma once

// The jump editor's Info page: place, aircraft, type, landing, landing size and points, and team.
// The text fields offer what earlier jumps of the log book used, so an entry is picked again
// rather than typed; the type list starts with the coach, night and video keywords.

#include "model/limits.h"
#include "widgets/vxautocompletecombo.h"
#include "widgets/vxpropertypage.h"

#include <string>

class CDlgJump;

class CDlgJumpPageInfo : public CVxPropertyPage
{
    Q_OBJECT

public:
    static constexpr int PlaceId = 1201;
    static constexpr int AircraftId = 1213;
    static constexpr int TypeId = 1214;
    static constexpr int LandingId = 1215;
    static constexpr int SizeId = 1240;
    static constexpr int SizeSpinId = 1241;
    static constexpr int PointsId = 1242;
    static constexpr int PointsSpinId = 1243;
    static constexpr int TeamId = 1244;

    static constexpr int MaxSize = kMaxCanopySize;
    static constexpr int MaxPoints = kMaxJumpPoints;
    // The landing a new jump starts with, always first in the landing list.
    static constexpr char16_t LandingOk[] = u"OK";

    CDlgJumpPageInfo();

    bool ValidatePage(std::u16string& message) override;

    std::u16string place;
    std::u16string aircraft;
    std::u16string jumpType;
    std::u16string landing;
    int size = 0;
    int points = 0;
    std::u16string team;

protected:
    void DoDataExchange(platform::CDataExchange& dx) override;
    void OnInitDialog() override;

private:
    CDlgJump* GetJumpSheet() const;
    void FillLists();

    CVxAutoCompleteCombo m_placeCombo;
    CVxAutoCompleteCombo m_aircraftCombo;
    CVxAutoCompleteCombo m_typeCombo;
    CVxAutoCompleteCombo m_landingCombo;
    CVxAutoCompleteCombo m_teamCombo;
};
