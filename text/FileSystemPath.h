#pragma once
// The conversions of paths for the file system live with CFile, which needs
// them too.
#include "platform/core/FileSystemPath.h"
