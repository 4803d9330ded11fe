// Ids of the resources linked into the exe: shared by the resource script
// and the code, so plain #defines that the resource compiler understands.
#pragma once

// The program's icon. The lowest id, so that Explorer shows it for the exe.
#define PNS_ICON_APP 1
