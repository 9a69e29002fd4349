/*
 * TPlanTypeModel: a TPlanType with no members of its own.
 */
#pragma once

#include "PlanTypeEtd.h"

class TPlanTypeModel : public TPlanType {
    KESTRAM_CLASS(TPlanTypeModel)
};
