#pragma once

// Turns dialog templates into Qt widgets at their pixel positions, and reaches controls by id.
// One dialog unit is 1.5 screen pixels in both directions, so a 160-unit template fills the
// 240-pixel screen.

#include <QRect>
#include <QString>
#include <functional>

class QLineEdit;
class QWidget;

namespace resources
{
struct ControlTemplate;
struct DialogTemplate;
} // namespace resources

namespace platform
{

// Rounded half away from zero.
int DluToPixels(int dlu);
// Each edge is converted on its own, so that controls that touch in units touch in pixels.
QRect DialogUnitsToPixels(int x, int y, int cx, int cy);

// Creates the control as a child of parent; previous is the control created just before it (the
// buddy of an auto-buddy up-down).
QWidget* CreateControl(QWidget& parent, const resources::ControlTemplate& control, QWidget* previous);
void CreateControls(QWidget& parent, const resources::DialogTemplate& dialog);

// The direct child with that id; null when there is none.
QWidget* FindDlgItem(const QWidget& parent, int id);
// Enables or disables the control with that id; nothing happens when there is none.
void EnableDlgItem(const QWidget& parent, int id, bool on);
// Makes the line edit with that id read-only or editable; any other control is left alone.
void SetDlgItemReadOnly(const QWidget& parent, int id, bool readOnly);
// 0 for a widget that did not come from a template.
int GetDlgCtrlID(const QWidget& control);
unsigned GetControlStyle(const QWidget& control);

// Puts replacement where the control with that id is: same parent, rectangle, id, style,
// visibility, enabled state and tab order. The old control is deleted. Null (and replacement
// left alone) when there is no such control.
QWidget* ReplaceDlgItem(QWidget& parent, int id, QWidget* replacement);

// Every button among parent's direct children (push buttons, check boxes, and what replaced
// them) sends its id to handler when clicked, as the platform sends a button's command.
void ConnectButtonCommands(QWidget& parent, const std::function<void(int id)>& handler);
void ConnectButtonCommand(QWidget& control, const std::function<void(int id)>& handler);

// The window text of a control: an edit's text, a combo box's edit or selected text, a
// caption. Setting it on a drop-down list selects the entry with that text.
QString GetControlText(const QWidget& control);
void SetControlText(QWidget& control, const QString& text);
// A field reached with Tab has its whole text selected; the cursor then goes to the start, so that
// a narrow field shows the start of a long name rather than its end.
void ShowStartOfSelection(QLineEdit& edit);

} // namespace platform
