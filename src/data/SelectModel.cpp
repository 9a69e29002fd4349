/*
 * Registers id, name and helper, in that order, as published columns.
 */
#include "SelectModel.h"

KESTRAM_PROPERTIES(TSelectModel, TObject, PUBLISHED(id), PUBLISHED(name), PUBLISHED(helper))
