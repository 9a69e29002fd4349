#pragma once

class TAppSettings;

namespace StartUp {

// A new user gets a working program at once: with no stored location, the program points at
// "KESTRAM.fdb" in the program folder, making that database when it does not exist yet, and
// warns when the embedded engine is missing.
void FirstRun(TAppSettings& settings);

} // namespace StartUp
