#pragma once

#include "features/workspace/presentation/widgets/admin/AdminBox.h"
#include "features/workspace/presentation/widgets/admin/UserDetailContent.h"

class QLabel;

// One recorder device of a user: its serial number with a state badge, the product name, its own label-value
// lines and the after-sales service history. A past device is drawn dimmed.
class OrbetteCard : public AdminBox
{
    Q_OBJECT
public:
    explicit OrbetteCard(const UserDetailContent::Device &device, QWidget *parent = nullptr);

    [[nodiscard]] QLabel *serialLabel() const { return m_serial; }

private:
    [[nodiscard]] QWidget *serviceRow(const UserDetailContent::Service &service);

    QLabel *m_serial;
};
