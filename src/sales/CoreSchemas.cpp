/*
 * Fills the shared schema registry, register grids first and then sales grids.
 */
#include "CoreSchemas.h"

#include "SalesSchemas.h"
#include "data/BaseSingleton.h"
#include "registers/RegistersSchemas.h"

void RegisterCoreSchemas() {
    TSchema& schemas = TSchema::Instance();
    RegisterRegistersSchemas(schemas);
    RegisterSalesSchemas(schemas);
}
