#pragma once

// Every layer's column schemas, registered in layer order. Called once at start-up, before
// any screen or repository, so a grid never shows raw formats for a table whose repository
// has not been built yet. It lives in the topmost layer of the core because it names them all.
void RegisterCoreSchemas();
