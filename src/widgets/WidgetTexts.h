#pragma once

#include <QString>

// The UI kit's own words: the tooltips and accessible names of its buttons.
namespace widget_texts {
inline QString back() { return QStringLiteral("뒤로"); }
inline QString close() { return QStringLiteral("닫기"); }
} // namespace widget_texts
