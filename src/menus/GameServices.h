#pragma once
// Every subsystem's start-up registrations, lowest layer first: what the executable and the
// benchmarks that boot the whole game install before the first scene.

namespace GameServices {

void InstallAll();

}  // namespace GameServices
