/*
 * Shows the rigs of the public vector in a list box and opens the rig dialog on a copy of one
 * entry, which reaches the vector when that dialog ends with OK. Vector and list box are changed
 * together, because a row's number is used as the index of its rig. The selection handler is
 * connected once the list is filled, and the control places saved at that moment are what later
 * resizes are worked out from.
 */
#include "editors/dlgequipmentspageequipments.h"

#include "editors/dlgequipment.h"
#include "platform/qt/commandtarget.h"
#include "platform/qt/dialogbuilder.h"
#include "platform/qt/qstrings.h"
#include "resources/dialogtemplates.h"

#include <QListWidget>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <algorithm>

namespace
{
QString DisplayName(const CEquipment& rig)
{
    return platform::ToQString(rig.GetRigDisplayName());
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
    // The places are kept as first laid out. FitToHeight starts from them and not from the current
    // geometry, so repeated resizes do not add up.
    m_listPlace = list->geometry();
    if (QWidget* button = GetDlgItem(NewId)) {
        m_newPlace = button->geometry();
    }
    FitToHeight();
}

void CDlgEquipmentsPageEquipments::resizeEvent(QResizeEvent* event)
{
    CVxPropertyPage::resizeEvent(event);
    FitToHeight();
}

void CDlgEquipmentsPageEquipments::FitToHeight()
{
    // In landscape the page is shorter than its template: the list gives up the difference, so
    // that "New..." stays on the page below it.
    QListWidget* list = GetListBox();
    QWidget* button = GetDlgItem(NewId);
    const resources::DialogTemplate* dialog = GetTemplate();
    // A resize can arrive before OnInitDialog has saved the places; the list's rectangle is still
    // empty then and nothing moves.
    if (list == nullptr || button == nullptr || dialog == nullptr || m_listPlace.isEmpty()) {
        return;
    }
    const int templateHeight = platform::DialogUnitsToPixels(0, 0, dialog->cx, dialog->cy).height();
    // With a template 300 pixels high and a page of 260, the list loses 40 at its bottom edge and
    // the button moves up by 40. A taller page gives 0, and the list keeps at least half its
    // height.
    const int shortBy = std::clamp(templateHeight - height(), 0, m_listPlace.height() / 2);
    list->setGeometry(m_listPlace.adjusted(0, 0, 0, -shortBy));
    button->setGeometry(m_newPlace.translated(0, -shortBy));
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
        // A selection change caused by the insertion must not open the rig dialog.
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
    // The dialog gets a copy, so leaving it without OK keeps the stored rig as it was.
    CEquipment rig = rigs[static_cast<size_t>(index)];
    CDlgEquipment dialog(nullptr, rig);
    const bool changed = dialog.RunModal() == platform::IDOK;
    // Taking out the selected row can make the list select a neighbour, which would open the
    // dialog again for that rig.
    const QSignalBlocker block(list);
    if (changed) {
        rigs[static_cast<size_t>(index)] = rig;
        // takeItem hands the item over to the caller, who has to delete it.
        delete list->takeItem(index);
        list->insertItem(index, DisplayName(rig));
    }
    // Nothing stays selected, so that a tap on the same rig opens it again.
    list->clearSelection();
    list->setCurrentRow(-1);
}
