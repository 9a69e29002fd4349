/*
 * Registers TPlanTypeModel for the property system, on top of TPlanType's.
 */
#include "PlanTypeModel.h"

KESTRAM_PROPERTIES(TPlanTypeModel, TPlanType)
