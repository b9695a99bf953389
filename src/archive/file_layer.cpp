#include "archive/file_layer.h"

void InstallArchiveLayer() {}
int SetDXArchiveKeyString(const char*) { return 0; }
int SetDXArchiveExtension(const char*) { return 0; }
