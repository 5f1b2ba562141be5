#pragma once

// The equipment sheet's list of rigs. "New..." adds a rig numbered one above the highest, and
// tapping a rig edits it in place; both in the rig dialog. Rigs are never deleted here: one that
// is no longer used is made inactive.

#include "model/equipment.h"
#include "widgets/vxpropertypage.h"

#include <QRect>
#include <vector>

class QListWidget;

class CDlgEquipmentsPageEquipments : public CVxPropertyPage
{
    Q_OBJECT

public:
    static constexpr int ListId = 1183;
    static constexpr int NewId = 1184;

    CDlgEquipmentsPageEquipments();

    // The working copies, in list order; the list box shows them at the same positions.
    std::vector<CEquipment> rigs;

    // One above the highest rig number, 1 for an empty list.
    int GetNewRigNumber() const;
    QListWidget* GetListBox() const;

protected:
    void OnInitDialog() override;
    bool OnCommand(int id) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnNewRig();
    void OnSelectionChanged();
    void FitToHeight();

    QRect m_listPlace;
    QRect m_newPlace;
};
