// File names as UTF-8 text and as the file system takes them. The settings
// file functions below the platform layer name their files the same way, so
// the one conversion lives with them, in the profile library.
#pragma once

#include "platform/profile/utf8_path.h"
