#pragma once
// Fills the services layer's hooks from the profile, data sheet and game flow; called once at start-up.

void InstallServicesWiring();
