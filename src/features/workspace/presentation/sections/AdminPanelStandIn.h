#pragma once

#include "features/workspace/presentation/sections/SectionStandIn.h"

// Stands in for the administrators' directory, which takes no inputs; it shows the section's name.
class AdminPanelStandIn : public SectionStandIn
{
    Q_OBJECT
public:
    explicit AdminPanelStandIn(QWidget *parent = nullptr);
};
