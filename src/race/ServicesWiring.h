#pragma once
// Fills the services layer's hooks that the race owns; called once at start-up.

void InstallServicesWiring();
