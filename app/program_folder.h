#pragma once

class Platform;

// Whether the folder the program reads its unit from can be opened by the name the
// platform gives it. When it cannot, says why on the console and in a box.
bool programFolderUsable(Platform& platform);
