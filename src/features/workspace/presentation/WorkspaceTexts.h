#pragma once

#include <QString>

// The workspace screen's sentences, as the user reads them.
namespace workspace_texts {
inline QString signOut() { return QStringLiteral("로그아웃"); }
} // namespace workspace_texts
