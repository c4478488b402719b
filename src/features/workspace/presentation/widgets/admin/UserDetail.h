#pragma once

#include "core/JsonReaders.h"
#include "features/workspace/presentation/widgets/admin/UserDetailContent.h"
#include "widgets/Card.h"

class ContentScrollArea;

// The read-only record of the user chosen in the directory: a header with the name, e-mail and provider, then
// titled sections of label-value lines, the recorder devices with their service history, the last device signed
// in from and a scheduled deletion. It scrolls inside its white card; it makes no calls and has no actions.
class UserDetail : public Card
{
    Q_OBJECT
public:
    explicit UserDetail(const json::Json &record, QWidget *parent = nullptr);

    [[nodiscard]] const UserDetailContent &content() const { return m_content; }
    [[nodiscard]] ContentScrollArea *scrollArea() const { return m_scroll; }

private:
    UserDetailContent m_content;
    ContentScrollArea *m_scroll;
};
