#pragma once

// The picture the splash window and the About box share: the product logo on white with the
// product version beneath its right part, and the maker's and contact lines below.

#include <QFont>
#include <QRect>
#include <QStringList>
#include <string>

class CVersionInfo;
class QPainter;

// The font of the contact lines.
QFont LogoTextFont();

// The maker's lines under the version: the copyright, the maker's name where the copyright does
// not already give it, then an empty line and the e-mail and internet addresses.
QStringList LogoMakerLines(CVersionInfo& info);

// Paints into client (its width decides the spacing: landscape when it is 320).
void PaintLogoPicture(QPainter& painter, const QRect& client, int logoId, CVersionInfo& info);
