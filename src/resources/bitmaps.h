#pragma once

// The program's artwork: bitmaps and icons by resource id, drawn from the SVG sources compiled into
// the program at the exact pixel size of each id (times the device pixel ratio asked for).

#include <QIcon>
#include <QPixmap>
#include <QRgb>
#include <QSize>

class QPainter;

namespace resources
{
// Bitmaps
inline constexpr int IDB_TOOLBAR_MAIN = 128;            // toolbar 128: person, gear, tools, bars (16x16 each)
inline constexpr int IDB_LOGO = 130;                    // product logo, 240x85, on white
inline constexpr int IDB_SKY_PORTRAIT = 131;            // main view background, 240x268
inline constexpr int IDB_NEW_FILE = 138;                // start screen tile: a new log-book page, 111x75, shaped
inline constexpr int IDB_OPEN_FILE = 140;               // start screen tile: an opening folder, same shape
inline constexpr int IDB_JUMP = 142;                    // circular buttons, portrait, 50x50
inline constexpr int IDB_SIGN = 143;                    //
inline constexpr int IDB_LIST = 144;                    //
inline constexpr int IDB_EXIT = 145;                    //
inline constexpr int IDB_LIST_DISABLED = 146;           //
inline constexpr int IDB_SIGN_DISABLED = 147;           //
inline constexpr int IDB_TOOLBAR_DIALOG = 154;          // toolbar 154: OK, cancel
inline constexpr int IDB_TOOLBAR_NAVIGATION = 156;      // toolbar 156: back, forward, OK, cancel
inline constexpr int IDB_BACK = 166;                    // circular button, portrait, 50x50
inline constexpr int IDB_SKY_LANDSCAPE = 178;           // main view background, 320x188
inline constexpr int IDB_BACK_LANDSCAPE = 180;          // circular buttons, landscape, 40x40
inline constexpr int IDB_EXIT_LANDSCAPE = 181;          //
inline constexpr int IDB_JUMP_LANDSCAPE = 182;          //
inline constexpr int IDB_LIST_LANDSCAPE = 183;          //
inline constexpr int IDB_LIST_DISABLED_LANDSCAPE = 184; //
inline constexpr int IDB_BLANK_LANDSCAPE = 185;         // the plain button face without a symbol
inline constexpr int IDB_SIGN_LANDSCAPE = 186;          //
inline constexpr int IDB_SIGN_DISABLED_LANDSCAPE = 187; //

// Icons
inline constexpr int IDI_ROW_SIGNED = 167;         // red seal, 25x16
inline constexpr int IDI_ROW_EMPTY = 168;          // nothing, 25x16
inline constexpr int IDI_ERASE = 176;              // signature erase button, 16x16
inline constexpr int IDI_ERASE_DISABLED = 177;     //
inline constexpr int IDI_ROW_PICTURE = 192;        // small photograph, 25x16
inline constexpr int IDI_ROW_SIGNED_PICTURE = 193; // photograph and seal, 25x16

// Toolbars: each button's image is a 16x16 cell of its strip, in button order.
inline constexpr int IDR_TOOLBAR_MAIN = 128;
inline constexpr int IDR_TOOLBAR_DIALOG = 154;
inline constexpr int IDR_TOOLBAR_NAVIGATION = 156;
inline constexpr int kToolbarImageSize = 16;

// The colour around the shaped bitmaps (the circular buttons and the start tiles). It is also
// their top-left pixel, so the shape may be cut with either. Every pixel of a shaped bitmap is
// either exactly this colour (outside) or part of the shape: edge pixels are already blended
// onto the sky the button stands on, so a hard one-pixel region shows no fringe. The 2x bitmaps
// have this colour exactly where the 1x bitmap has it, so the shape is the same at any ratio.
inline constexpr QRgb kMaskColor = qRgb(255, 0, 255);

// An opaque bitmap (the shaped ones with kMaskColor around the shape, the toolbar strips with
// alpha) of BitmapSize(id) * devicePixelRatio pixels, its device pixel ratio set. Rendered once per
// (id, ratio) and kept; user-interface thread only. A null pixmap for an unknown id or a ratio that
// is not positive.
QPixmap LoadBitmap(int id, qreal devicePixelRatio = 1.0);

// LoadBitmap with the outside of a shaped bitmap transparent instead of kMaskColor, for drawing
// where the window's shape cannot follow every device pixel: a button standing at half a device
// pixel of a zoomed screen shows the sky around it, never the cut colour. Other bitmaps as
// LoadBitmap gives them.
QPixmap LoadCutOutBitmap(int id, qreal devicePixelRatio);

// Logical size of a bitmap; an invalid size for an unknown id.
QSize BitmapSize(int id);

// An icon with alpha of IconSize(id) * devicePixelRatio pixels; a null pixmap for an unknown id.
QPixmap LoadIcon(int id, qreal devicePixelRatio = 1.0);

// Logical size of an icon; an invalid size for an unknown id.
QSize IconSize(int id);

// The image strip of a toolbar (128, 154, 156), with alpha; a null pixmap for an unknown toolbar.
QPixmap LoadToolbarBitmap(int toolbarId, qreal devicePixelRatio = 1.0);

// Number of button images in a toolbar's strip; 0 for an unknown toolbar.
int ToolbarImageCount(int toolbarId);

// One button image of a toolbar, with a greyed image for the disabled state; a null icon when the
// toolbar or the index is unknown. Like LoadScalableIcon it is drawn sharp at any scale.
QIcon LoadToolbarIcon(int toolbarId, int index);

// An icon (IDI_*) that renders its artwork at the size it lands on the device, also when the
// painter is scaled (a zoomed screen); greyed in the disabled mode. A null icon for an unknown id.
QIcon LoadScalableIcon(int id);

// The device pixels per logical pixel of what painter draws on, including any scaling of the
// painter itself (a zoomed screen), in quarter steps: bitmaps drawn at this ratio land 1:1 on the
// device.
qreal BitmapRatioFor(const QPainter& painter);

} // namespace resources
