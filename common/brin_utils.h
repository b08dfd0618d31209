// BrinUtils: settings as text in the registry store, texts into values, and the hub's
// value stack.
#pragma once
#include "common/settings.h"
#include "common/text_conversions.h"
#include "common/value_stack.h"
