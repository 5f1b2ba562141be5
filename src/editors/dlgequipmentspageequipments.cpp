#include "editors/dlgequipmentspageequipments.h"

#include "editors/dlgequipment.h"
#include "platform/commandtarget.h"
#include "resources/dialogtemplates.h"

#include <QListWidget>
#include <QSignalBlocker>
#include <algorithm>

namespace
{
QString DisplayName(const CEquipment& rig)
{
    return QString::fromStdU16String(rig.GetRigDisplayName());
}
} // namespace

CDlgEquipmentsPageEquipments::CDlgEquipmentsPageEquipments() : CVxPropertyPage(resources::dialogs::EquipmentsList) {}

QListWidget* CDlgEquipmentsPageEquipments::GetListBox() const
{
    return qobject_cast<QListWidget*>(GetDlgItem(ListId));
}

int CDlgEquipmentsPageEquipments::GetNewRigNumber() const
{
    int highest = 0;
    for (const CEquipment& rig : rigs) {
        highest = std::max(highest, rig.GetNumber());
    }
    return highest + 1;
}

void CDlgEquipmentsPageEquipments::OnInitDialog()
{
    CVxPropertyPage::OnInitDialog();
    QListWidget* list = GetListBox();
    if (list == nullptr) {
        return;
    }
    for (const CEquipment& rig : rigs) {
        list->addItem(DisplayName(rig));
    }
    connect(list, &QListWidget::itemSelectionChanged, this, &CDlgEquipmentsPageEquipments::OnSelectionChanged);
}

bool CDlgEquipmentsPageEquipments::OnCommand(int id)
{
    if (id == NewId) {
        OnNewRig();
        return true;
    }
    return CVxPropertyPage::OnCommand(id);
}

void CDlgEquipmentsPageEquipments::OnNewRig()
{
    CEquipment rig(GetNewRigNumber(), true);
    CDlgEquipment dialog(nullptr, rig);
    if (dialog.RunModal() != platform::IDOK) {
        return;
    }
    rigs.push_back(rig);
    if (QListWidget* list = GetListBox()) {
        const QSignalBlocker block(list);
        list->addItem(DisplayName(rig));
    }
}

void CDlgEquipmentsPageEquipments::OnSelectionChanged()
{
    QListWidget* list = GetListBox();
    if (list == nullptr || list->selectedItems().isEmpty()) {
        return;
    }
    const int index = list->row(list->selectedItems().front());
    if (index < 0 || index >= static_cast<int>(rigs.size())) {
        return;
    }
    CEquipment rig = rigs[static_cast<size_t>(index)];
    CDlgEquipment dialog(nullptr, rig);
    const bool changed = dialog.RunModal() == platform::IDOK;
    const QSignalBlocker block(list);
    if (changed) {
        rigs[static_cast<size_t>(index)] = rig;
        delete list->takeItem(index);
        list->insertItem(index, DisplayName(rig));
    }
    // Nothing stays selected, so that a tap on the same rig opens it again.
    list->clearSelection();
    list->setCurrentRow(-1);
}
