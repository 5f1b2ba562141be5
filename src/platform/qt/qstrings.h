#pragma once

// The core's wide text and the windows' QString: both UTF-16, so only the container changes.

#include "resources/stringtable.h"

#include <QString>
#include <string>
#include <string_view>

namespace platform
{

inline QString ToQString(std::u16string_view text)
{
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

inline std::u16string FromQString(const QString& text)
{
    return text.toStdU16String();
}

// A text of the string table, and one with its %1 and %2 filled in.
inline QString LoadQString(unsigned id)
{
    return ToQString(LoadString(id));
}

inline QString FormatQString(unsigned id, const QString& first, const QString& second = {})
{
    return ToQString(FormatString(id, FromQString(first), FromQString(second)));
}

} // namespace platform
