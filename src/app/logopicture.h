#pragma once

// The picture the splash window and the About box share: the product logo on white with a
// version beneath its right part, and the legal, company and contact lines below.

#include <QFont>
#include <QRect>
#include <string>

class CVersionInfo;
class QPainter;

// The font of the contact lines.
QFont LogoTextFont();

// Paints into client (its width decides the spacing: landscape when it is 320).
void PaintLogoPicture(QPainter& painter, const QRect& client, int logoId, const std::u16string& version,
                      CVersionInfo& info);
